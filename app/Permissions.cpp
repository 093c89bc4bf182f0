/*
 * Decides whether the user may change a list, by matching a login and password against the
 * permission entries in its data file. RequireRight is the gate: it passes a list without entries,
 * then tries the pair remembered for the file, and turns to the login dialog only when that pair
 * matches no entry. The remembered pairs live in one map shared by the whole program, and the
 * entry found is tested by EntryGrants.
 */
#include "app/Permissions.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "core/PasswordHash.h"
#include "core/UiHooks.h"
#include "data/VqxList.h"

#include <QFileInfo>
#include <QHash>

namespace {

// The login and password accepted for each data file (by its full name) in
// this run. The pair is looked up again at every check, so an entry that was
// changed or removed since asks for a login anew.
struct TLogin {
    QString Login;
    QString Haslo;
};

QHash<QString, TLogin> &logins()
{
    static QHash<QString, TLogin> map;
    return map;
}

// Lists with the same FileName share one login. The pointer is not checked here, so callers rule
// out nullptr first.
QString fileKey(const tVqxList *list) { return list->FileName; }

bool samePassword(const QString &a, const QString &b) { return ConstantTimeEquals(a.toUtf8(), b.toUtf8()); }

// The entry with that login and password (letter case counts in both).
TVqxUprawnienie *findEntry(tVqxList *list, const QString &login, const QString &haslo)
{
    if (!list->Permissions)
        return nullptr;
    TVqxUprawnienie *found = nullptr;
    // Items of another type are skipped; of several entries with the same pair, the first one
    // decides the rights.
    for (qsizetype i = 0; i < list->Permissions->RawCount(); ++i) {
        auto *entry = dynamic_cast<TVqxUprawnienie *>(list->Permissions->RawItem(i));
        if (entry && !found && entry->Login == login && samePassword(entry->Haslo, haslo))
            found = entry;
    }
    return found;
}

QString rightText(TRight right)
{
    switch (right) {
    case TRight::Add:
        return QStringLiteral(u"dodawania nowych danych");
    case TRight::Edit:
        return QStringLiteral(u"edycji danych");
    case TRight::Delete:
        return QStringLiteral(u"usuwania danych");
    case TRight::Admin:
        return QStringLiteral(u"nadawania uprawnień");
    }
    return QString();
}

// Asks login and password until a pair matches an entry; Cancel stops silently.
TVqxUprawnienie *askLogin(tVqxList *list)
{
    TInputBoxRequest request;
    request.Caption = QStringLiteral(u"Logowanie do bazy danych");
    request.Prompt[0] = QStringLiteral("Login");
    request.Prompt[1] = QStringLiteral(u"#Hasło");
    for (;;) {
        const TInputBoxResult result = UiHooks().InputBox(request);
        if (!result.OK)
            RaiseUserAbort();
        // The folded text is both compared and remembered, so later checks repeat exactly the
        // comparison that succeeded here.
        const QString login = FoldToCp1250(result.Text[0]);
        const QString haslo = FoldToCp1250(result.Text[1]);
        if (TVqxUprawnienie *entry = findEntry(list, login, haslo)) {
            logins().insert(fileKey(list), {login, haslo});
            return entry;
        }
        UiHooks().MessageDialog(QStringLiteral(u"%Wprowadzono nieprawidłowe hasło."));
        request.Text[0] = login;
    }
}

} // namespace

bool HasPermissionEntries(tVqxList *list)
{
    if (!list)
        return false;
    // Count is called for its loading: Permissions is read only after it.
    if (list->NotLoaded())
        list->Count();
    return list->Permissions && list->Permissions->RawCount() > 0;
}

bool EntryGrants(const TVqxUprawnienie &entry, TRight right)
{
    // A higher flag implies the lower rights: an entry with only AllowDelete set passes Add, Edit
    // and Delete, but not Admin.
    switch (right) {
    case TRight::Add:
        return entry.AllowAdd || entry.AllowEdit || entry.AllowDelete || entry.AllowAdmin;
    case TRight::Edit:
        return entry.AllowEdit || entry.AllowDelete || entry.AllowAdmin;
    case TRight::Delete:
        return entry.AllowDelete || entry.AllowAdmin;
    case TRight::Admin:
        return entry.AllowAdmin != 0;
    }
    return false;
}

void RequireRight(tVqxList *list, TRight right)
{
    if (!HasPermissionEntries(list))
        return;
    TVqxUprawnienie *entry = nullptr;
    const auto known = logins().constFind(fileKey(list));
    if (known != logins().constEnd())
        entry = findEntry(list, known->Login, known->Haslo);
    if (!entry)
        entry = askLogin(list);
    // The pair is already remembered by now, so a login lacking the right gets this error again on
    // the next try, not a new dialog.
    if (!EntryGrants(*entry, right))
        RaiseError(QStringLiteral(u"Brak uprawnień!\r\nUżytkownik „") + entry->Login +
                   QStringLiteral(u"” nie ma uprawnień do ") + rightText(right) +
                   QStringLiteral(u" w bazie ") + QFileInfo(list->FileName).fileName() + QLatin1Char('.'));
}

void RequireAddRight(tVqxList *list) { RequireRight(list, TRight::Add); }

QString LoggedInLogin(const tVqxList *list)
{
    if (!list)
        return QString();
    // A file without a login yields a default TLogin, hence the empty text; the entries are not
    // consulted.
    return logins().value(fileKey(list)).Login;
}

void ResetPermissionLogins() { logins().clear(); }
