/*
 * Changes and checks a data file's password through the password routines, saving the list only
 * when the value really differs.
 */
#include "shell/DataFilePassword.h"

#include "data/VqxList.h"
#include "shell/HasloProgramu.h"
#include "app/Permissions.h"

#include <QFileInfo>

QString DataFilePasswordDescription(const tVqxList &list)
{
    return QStringLiteral(u"Hasło bazy danych.\r\n") + QFileInfo(list.FileName).fileName();
}

bool SetDataFilePassword(tVqxList *list)
{
    if (!list)
        return false;
    // Counting makes the list load; its Password comes from the file's header, so it must not be
    // read earlier.
    if (list->NotLoaded())
        list->Count();
    RequireRight(list, TRight::Admin);
    // SetPassword works on this copy, which leaves the list untouched on refusal and allows the
    // comparison below.
    QString password = list->Password;
    if (!SetPassword(password, DataFilePasswordDescription(*list)))
        return false;
    // Cancel after the old password was confirmed also answers true: nothing new.
    if (password == list->Password)
        return false;
    list->Password = password;
    list->MarkModified();
    list->SaveIfNeeded();
    return true;
}

bool AskDataFilePassword(tVqxList *list)
{
    if (!list)
        return true;
    return AskPassword(list->Password, DataFilePasswordDescription(*list));
}
