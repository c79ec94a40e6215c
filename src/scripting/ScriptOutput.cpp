/*
 * Passes script rows to the message list held by the application context.
 */
#include "scripting/ScriptOutput.h"

#include "core/AppContext.h"
#include "core/MessageList.h"

void WriteScriptOutput(const wxString& text, int level)
{
    AddOutputLine(AppContext::Get()->GetMessageList(), text, level);
}
