/*
 * Puts the program's title, chosen by the distribution flag, on message boxes and passes every
 * question on to the object userPrompts() returns, whose answer goes back unchanged.
 */
#include "messages.h"

#include "common/stringids.h"
#include "distribution.h"
#include "stringtable.h"

QString messageBoxTitle()
{
    return loadString(distributionFlag() == 0 ? StringId::messageTitle : StringId::messageTitleDistributed);
}

int ShowMessage(const QString& text, unsigned flags)
{
    return userPrompts()->showMessage(messageBoxTitle(), text, flags);
}

int ShowMessageId(int stringId, unsigned flags)
{
    return ShowMessage(loadString(stringId), flags);
}

FileExistsAnswer AskFileExists(const QString& path)
{
    return userPrompts()->askFileExists(path);
}
