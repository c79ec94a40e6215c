#pragma once

#include "core/TeaCipher.h"

#include <optional>

class SignalTree;
class wxXmlNode;

// The "Opc" element of an application in the project file: the server record
// and the signal tree's groups and tags, configuration only (no live values).
//
//   <Opc><Server type="UA" name=".." ...><Group name="LP1_In" ...><Tag .../></Group></Server></Opc>
//
// Numbers are written and read free of the process locale. The password and
// the authentication key are stored enciphered with the installation's key;
// without a key they are not stored at all.

// Appends the element as the last child of `parent`.
void SaveOpcElement(wxXmlNode* parent, const SignalTree& tree);
// Reads the element into a tree that holds only its server node: sets the
// server record and adds the groups and tags. Groups of a loop beyond
// `maxLoops` are kept, with a warning, but are no loop's groups. Only the
// first "Server" element is read (an application has one server); further
// ones are left out with a warning.
void LoadOpcElement(const wxXmlNode* opc, SignalTree& tree, unsigned maxLoops);

// The same with a given cipher (none: secrets are neither written nor read).
void SaveOpcElement(wxXmlNode* parent, const SignalTree& tree, const std::optional<TeaCipher>& cipher);
void LoadOpcElement(const wxXmlNode* opc, SignalTree& tree, unsigned maxLoops, const std::optional<TeaCipher>& cipher);
