#pragma once
// The slots of the application framework: services of later folders that the
// framework calls, declared here on TService as data/Services.h declares the
// data layer's.
#include "data/Services.h"

struct TDane;
class tVqxObject;
class TVqxGrid;

// The services of later folders that the application framework calls: the
// grid service's table printout and mail, the party-list commands (envelope,
// address page, labels, letter), the tax-office and bank look-ups of the
// list texts.
// Each is a slot (data/Services.h) that the folder named in its section
// registers at start-up and tests may replace with a fake; ResetServices()
// empties them.
struct TAppServices {
    // ---- Registered by printing/ ----

    // A list grid printed as a table by the table printer (print kind Tabela):
    // the grid's rows as print rows (cells joined by "|", with the bold,
    // italic, strike-out and underline marks of the cell fonts), option the
    // column to size (-1 none), the subtitle, "<titlefont>" + title as the
    // heading, the title as the document's title, and whether the grid has a
    // footer and fixed rows; in landscape orientation while printing when
    // asked, portrait afterwards. True when printed, previewed or saved.
    TService<bool(TVqxGrid &grid, const QString &title, const QString &subtitle, bool landscape, int option)>
        PrintGridTable{u"drukowanie wykazów"};

    // ---- Registered by net/ ----

    // Mails files through the user's mail program: the header text, the body,
    // the subject, the attached files, the recipient's address and name.
    TService<void(const QString &header, const QString &body, const QString &subject, const QStringList &attachments,
                  const QString &address, const QString &name)>
        SendMailMapi{u"wysyłanie poczty"};

    // ---- Registered by contacts/ ----

    // The short names of the tax offices that match the NIP (any tax kind),
    // joined by ", "; empty when none does.
    TService<QString(const QString &nip)> UrzedySkarboweForNip{u"baza urzędów skarbowych"};

    // The envelope form for the party (nullptr: without a party).
    TService<void(const TDane *dane)> ShowEnvelopeForm{u"koperty"};

    // The address-page form for the party; true when printed.
    TService<bool(const TDane &dane)> ShowAddressPageForm{u"strony adresowe"};

    // The address-label form filled with the parties, in their order.
    TService<void(const QList<TDane> &parties)> ShowAddressLabelsFor{u"nalepki adresowe"};

    // The letter form addressed to the party; true when a letter was
    // printed.
    TService<bool(const TDane &dane)> ShowLetterForm{u"pisma"};

    // ---- Registered by payments/ ----

    // The badge of the account's bank: a TVqxGlyphType of the glyph store
    // (b_None, 0, for none).
    TService<int(const QString &konto)> BankLogoGlyph{u"baza banków"};
};

// The slots in force.
TAppServices &AppServices();
