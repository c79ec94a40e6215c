#pragma once

#include "app/testhook/HookProtocol.h"

// Carries out one request on the GUI thread and answers it. Questions
// ("value", "rows", "tree", ...) are answered from the windows as they are
// now. Actions ("press", "menu", "set", "select", "close") are checked at
// once and then queued, so that an action that opens a modal box does not
// hold the answer back; a test waits for the state the action leads to.
//
//   ping                          ok
//   value <window>                the text a user reads in it
//   shown <window>                1 when it is on screen, else 0
//   enabled <window>              1 or 0
//   rect <window>                 "x y width height" on the screen
//   buttons <window>              each shown button in it, outside pages that
//                                 scroll: "<label> x y width height",
//                                 tab-separated
//   rows <window>                 the number of rows of its list
//   row <window> <n>              row n's texts, tab-separated
//   tree <window>                 every tree item's path, tab-separated
//   items <window>                every item of its data view tree, depth
//                                 first, as its path of first-column labels
//                                 joined by "/", tab-separated
//   item <window> <path>          that item's column texts, tab-separated
//   pick <window> <path>          selects that item as a click does (done at
//                                 once: the next request sees the selection)
//   page <window>                 the caption of its notebook's selected page
//   dialogs                       titles of the open dialogs, tab-separated
//   status <n>                    the text of the main status bar's field n
//   lamp                          the art id of the status bar's loop lamp
//   answered                      texts of the dialogs answered so far
//   shot <file> [<window>]        a PNG of the window (default: the main one)
//   press <window>                a click on a button or check box
//   menu <menu> <item>            the main menu's item, as when chosen
//   tool <window> <label or tip>  its toolbar's tool, as when clicked
//   popup <window> <path> <entry> the entry of the signal tree's context menu
//                                 on that item, as when chosen
//   set <window> <text>           types into an entry, spin entry or text
//                                 editor (commits it), chooses in a choice or
//                                 radio box
//   choose <window> <path>        selects that item of its tree as a click
//                                 does (the selection may open a box)
//   activate <window> <path>      activates that item of its tree as a double
//                                 click does
//   select <page>                 brings the notebook page to the front
//   property, setproperty         a property grid's row (HookPropertyGrid.h)
//   reach, axes                   what a page shows (HookReach.h)
//   answer ok|cancel|yes|no       the next dialog that opens is answered so
//   answerfile <path>             the next file chooser answers <path>, a
//                                 second after it shows it
//   dismiss <window>              ends that modal dialog as Cancel would
//   close                         closes the main window as its close button
//                                 does (refused while a modal dialog is open)
//
// <window> as FindHookWindow reads it.
wxString RunHookRequest(const HookRequest& request);
