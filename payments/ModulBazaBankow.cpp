/*
 * Shows the bank branch database as a searchable grid, with import, export, printing and copying
 * to the clipboard. A search passes the fields of the left panel to FilterBanks, and formatBankRow
 * turns the banks found into cells, after which fitColumns sets the widths. The first search runs
 * when the form is first shown, which is also when the bank list is started if there is none yet;
 * m_shown holds back searches and resizing until then. Links in the last column lead to the branch
 * that settles for the bank in that row.
 */
#include "payments/ModulBazaBankow.h"

#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/VqxList.h"
#include "payments/BazaBankow.h"
#include "payments/DefBanki.h"
#include "platform/SystemInfo.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/GlyphStore.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

#include <algorithm>

namespace {

// Serves as window title and as heading of the printout and the HTML export.
const char16_t kTitle[] = u"Baza banków";

// A link whose address and text are the text (escaped).
QString linkCell(const QString &text)
{
    QString address = EscapeMarkup(text);
    // A quotation mark in the text would end the href attribute early. This comes after
    // EscapeMarkup, so the & of the entity is not escaped in turn.
    address.replace(u'"', QStringLiteral("&quot;"));
    return QStringLiteral("<a href=\"") + address + QStringLiteral("\">") + EscapeMarkup(text) +
           QStringLiteral("</a>");
}

// Markup for the bank's badge, to be put in front of its name; the closing space keeps the two
// apart. Empty when the code is not a number or has no glyph.
QString badgeImage(const QString &numerBanku)
{
    bool ok = false;
    const int code = numerBanku.trimmed().toInt(&ok);
    const TVqxGlyphType badge = ok ? BankCodeGlyph(code) : b_None;
    if (badge == b_None)
        return QString();
    return QStringLiteral("<IMG src=\"res://Q") + QString::fromLatin1(GlyphResourceNames[badge]) +
           QStringLiteral("\" align=\"bottom\"> ");
}

// Fills columns 1 to 3 of one row; an object that is not a bank leaves the row as it is. The
// bank's texts are escaped because cells hold markup, while badgeImage goes in unescaped as it is
// markup already.
void formatBankRow(tVqxObject *object, TRowWriter &row, TGridSums &)
{
    const auto *bank = dynamic_cast<const TBAnk *>(object);
    if (!bank)
        return;
    const auto e = [](const QString &text) { return EscapeMarkup(text); };
    row.SetCell(1, CellTwoLines(0, e(bank->Numer()), e(bank->RozliczaPrzez()), true));
    row.SetCell(2, CellFourLines(0, badgeImage(bank->NumerBanku()) + e(bank->Nazwa()),
                                 e(bank->Skrot()) + QStringLiteral(": ") + e(BankHeadOfficeName(bank->NumerBanku())),
                                 e(bank->Kod() + u' ' + bank->Miasto()), e(bank->Ulica()), true));
    // Without this test a bank with no settling branch would get a link with an empty address.
    if (!bank->RozliczaPrzez().isEmpty())
        row.SetCell(3, linkCell(bank->RozliczaPrzez()));
}

// Columns 0, 1 and 3 sized to their content and column 2 taking the rest
// of the width (measured only when there is too little left), then the rows
// sized to their lines: the wide column of a few thousand banks is never
// measured for a width it does not get.
void fitColumns(TVqxGrid *grid)
{
    try {
        grid->SetWordWrap(true);
        grid->SetDefaultRowHeight(grid->DefaultRowHeight());
        int others = 0;
        for (int col : {0, 1, 3}) {
            grid->AutoSizeColumn(col, 4);
            // Each of the narrow columns counts as at least 16 wide, even if its content needs
            // less.
            others += std::max(grid->ColWidth(col), 16);
        }
        // Takes off one pixel per column and 4 more. With a viewport of 700 and the others at 220,
        // the rest is 700 - 220 - 4 - 4 = 472 and column 2 gets it; with a viewport of 300 it is
        // 72, not above 100, so column 2 is sized to its content instead.
        const int rest = grid->viewport()->width() - others - grid->ColCount() - 4;
        if (rest > 100)
            grid->SetColWidth(2, rest);
        else
            grid->AutoSizeColumn(2, 4);
        // Must come after the widths, because where the text wraps, and so the row height, depends
        // on them.
        grid->AutoSizeRows(4);
        grid->ScrollInView();
    } catch (...) {
    }
}

void showDescription(const TBAnk &bank)
{
    UiHooks().MessageDialog(QStringLiteral(u"%Informacje o oddziale\r\n") + BankHtmlDescription(bank));
}

} // namespace

// Builds the left search panel, the grid and its popup menu, then connects them. No search runs
// here; that waits for showEvent.
TeModulBazaBankow::TeModulBazaBankow(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QString::fromUtf16(kTitle));
    resize(900, 600);

    auto *pLewy = new TvqxPanel(this, alLeft);
    pLewy->setObjectName(QStringLiteral("pLewy"));
    pLewy->setFixedWidth(220);
    pLewy->setContentsMargins(6, 4, 6, 6);
    // The small helpers below are used only while the constructor runs; they create a control,
    // name it and dock it.
    auto caption = [pLewy](const QString &text) {
        auto *l = new QLabel(text, pLewy);
        l->setFixedHeight(20);
        SetAlign(l, alTop);
    };
    auto edit = [pLewy](const char *name) {
        auto *e = new QLineEdit(pLewy);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedHeight(24);
        SetAlign(e, alTop);
        return e;
    };
    auto radio = [pLewy](const char *name, const QString &text) {
        auto *r = new QRadioButton(text, pLewy);
        r->setObjectName(QString::fromLatin1(name));
        r->setFixedHeight(22);
        SetAlign(r, alTop);
        return r;
    };
    auto button = [](QWidget *parent, const char *name, const QString &text, TVqxGlyphType glyph, TAlign align) {
        auto *b = new TvqxColorButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaptionGlyph(text, glyph);
        b->setFixedHeight(30);
        SetAlign(b, align);
        return b;
    };
    caption(QStringLiteral("Numer rozliczeniowy:"));
    eNumerRozl = edit("eNumerRozl");
    caption(QStringLiteral("Nazwa banku:"));
    eNazwa = edit("eNazwa");
    caption(QStringLiteral("Miasto:"));
    eMiasto = edit("eMiasto");
    rbWszystkie = radio("rbWszystkie", QStringLiteral("wszystkie banki"));
    // Set before the toggled handlers are connected, so this first choice does not start a search.
    rbWszystkie->setChecked(true);
    rbKomercyjne = radio("rbKomercyjne", QStringLiteral("banki komercyjne"));
    rbSpoldzielcze = radio("rbSpoldzielcze", QStringLiteral(u"banki spółdzielcze"));
    cbTylkoCentrale = new QCheckBox(QStringLiteral("tylko centrale"), pLewy);
    cbTylkoCentrale->setObjectName(QStringLiteral("cbTylkoCentrale"));
    cbTylkoCentrale->setFixedHeight(22);
    SetAlign(cbTylkoCentrale, alTop);
    bSzukaj = button(pLewy, "bSzukaj", QStringLiteral("Szukaj"), b_Szukaj, alTop);
    bSzukaj->SetDefault(true);
    bZapiszWWW = button(pLewy, "bZapiszWWW", QStringLiteral("Zapisz jako HTML..."), b_WWW, alBottom);
    bZapiszTXT = button(pLewy, "bZapiszTXT", QStringLiteral("Zapisz jako tekst..."), b_Zapisz, alBottom);
    bDrukujTransakcje = button(pLewy, "bDrukujTransakcje", QStringLiteral("Drukuj wykaz"), b_Drukuj, alBottom);

    lbIle = new QLabel(QStringLiteral(u"Wykaz banków i ich oddziałów"), this);
    lbIle->setObjectName(QStringLiteral("lbIle"));
    lbIle->setFixedHeight(24);
    lbIle->setContentsMargins(6, 0, 0, 0);
    QFont bold = lbIle->font();
    bold.setBold(true);
    lbIle->setFont(bold);
    SetAlign(lbIle, alTop);

    sgBanki = new TVqxGrid(this);
    sgBanki->setObjectName(QStringLiteral("sgBanki"));
    SetAlign(sgBanki, alClient);
    sgBanki->SetColCount(4);
    sgBanki->SetOnClick([this] { sgBankiClick(); });
    // The address is copied into the inner lambda, and GuardedCall wraps the lookup, which raises
    // an error for an unknown number.
    connect(sgBanki, &TVqxGrid::AnchorClicked, this, [this](int, int, const QString &address) {
        GuardedCall([this, address] { sgBankiAnchorClick(address); });
    });

    pmBanki = new QMenu(this);
    pmBanki->setObjectName(QStringLiteral("pmBanki"));
    sgBanki->SetPopupMenu(pmBanki);
    // Adds a menu command. The click function is kept by value since it is needed long after the
    // constructor has ended, and the checked flag sent by triggered is ignored.
    auto item = [this](const char *name, const QString &text, std::function<void()> click) {
        QAction *action = pmBanki->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        ConnectGuarded(action, &QAction::triggered, this, [click] { click(); });
    };
    item("WczytajPlik1", QStringLiteral(u"Wczytaj plik oddziałów banków..."), [this] { WczytajPlikClick(); });
    item("ZapiszOddzialy1", QStringLiteral(u"Zapisz listę oddziałów"), [this] { ZapiszOddzialyClick(); });
    pmBanki->addSeparator();
    item("PokazInformacje1", QStringLiteral(u"Pokaż informacje o oddziale"), [this] { PokazInformacjeClick(); });
    item("KopiujDane1", QStringLiteral(u"Kopiuj dane oddziału"), [this] { KopiujDaneClick(); });

    bSzukaj->SetOnClick([this] { bSzukajClick(); });
    bDrukujTransakcje->SetOnClick([this] { bDrukujTransakcjeClick(); });
    bZapiszTXT->SetOnClick([this] { bZapiszTXTClick(); });
    bZapiszWWW->SetOnClick([this] { bZapiszWWWClick(); });
    // Changing the choice toggles two buttons, one off and one on; testing on makes that a single
    // search. Before the first show m_shown is false and nothing is searched.
    for (QRadioButton *r : {rbWszystkie, rbKomercyjne, rbSpoldzielcze})
        ConnectGuarded(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && m_shown)
                bSzukajClick();
        });
    ConnectGuarded(eMiasto, &QLineEdit::returnPressed, this, [this] { bSzukajClick(); });
}

// Qt can send a show event each time the form reappears, but the list is started and the first
// search made only once.
void TeModulBazaBankow::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown)
        return;
    // Set before the work starts, so a failure in the guarded call is not retried at the next
    // show.
    m_shown = true;
    GuardedCall([this] {
        if (!BankList())
            StartBankDatabaseList();
        bSzukajClick();
    });
}

void TeModulBazaBankow::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    // The width of column 2 depends on the viewport, so it is worked out again after each resize.
    // Before the first show the grid has not been filled yet.
    if (m_shown)
        GuardedCall([this] { fitColumns(sgBanki); });
}

void TeModulBazaBankow::bSzukajClick()
{
    // Works on list 0 of the work lists, not on a list of its own.
    tVqxList &found = VqxWorkList(0);
    // There is no flag for "all banks": with rbWszystkie chosen both bank type flags are false.
    FilterBanks(found, eMiasto->text(), eNazwa->text(), eNumerRozl->text(), rbKomercyjne->isChecked(),
                rbSpoldzielcze->isChecked(), cbTylkoCentrale->isChecked());
    // Tells an empty database from a search without matches. Only the former replaces the heading
    // of column 2 with EmptyBankBaseText().
    const bool empty = !BankList() || BankList()->Count() == 0;
    FillGridFromListEx(sgBanki, &found, false, nullptr, formatBankRow);
    sgBanki->SetCell(0, 0, QStringLiteral("Lp."));
    sgBanki->SetCell(0, 1, QStringLiteral("Numer"));
    sgBanki->SetCell(0, 2, empty ? EmptyBankBaseText() : QStringLiteral("Bank"));
    sgBanki->SetCell(0, 3, QStringLiteral("Rozliczany przez"));
    // Last, so that the widths take in both the rows and the headings.
    fitColumns(sgBanki);
}

void TeModulBazaBankow::sgBankiClick()
{
    // An exception while expanding the row ends here and the click then has no further effect.
    try {
        ExpandCurrentGridRow(sgBanki);
    } catch (...) {
    }
}

// Null when nothing is selected or the selected object is not a bank.
TBAnk *TeModulBazaBankow::SelectedBank() const { return dynamic_cast<TBAnk *>(GridSelectedObject(sgBanki)); }

// The address is the text linkCell put into the link, which is the number from RozliczaPrzez.
void TeModulBazaBankow::sgBankiAnchorClick(const QString &address)
{
    const TBAnk *bank = FindBankBySortCode(address);
    // RaiseError must not return, as bank is dereferenced right after it.
    if (!bank)
        RaiseError(QStringLiteral(u"W bazie banków nie ma oddziału o numerze ") + address);
    showDescription(*bank);
}

void TeModulBazaBankow::PokazInformacjeClick()
{
    const auto *bank = dynamic_cast<const TBAnk *>(GridSelectedObjectOrError(sgBanki));
    if (bank)
        showDescription(*bank);
}

// Five lines, each ended by CRLF, the last one included: number, short name with head office,
// name, street, postal code with town. Plain text, so nothing is escaped here.
QString TeModulBazaBankow::ClipboardText(const TBAnk &bank)
{
    const QString crlf = QStringLiteral("\r\n");
    return bank.Numer() + crlf + bank.Skrot() + u' ' + BankHeadOfficeName(bank.Numer()) + crlf + bank.Nazwa() +
           crlf + bank.Ulica() + crlf + bank.Kod() + u' ' + bank.Miasto() + crlf;
}

void TeModulBazaBankow::KopiujDaneClick()
{
    const auto *bank = dynamic_cast<const TBAnk *>(GridSelectedObjectOrError(sgBanki));
    if (bank)
        CopyTextToClipboard(ClipboardText(*bank));
}

void TeModulBazaBankow::bDrukujTransakcjeClick()
{
    // Prints the grid's present content, so the last search decides which banks are on the list.
    PrintGrid(sgBanki, QString::fromUtf16(kTitle), lbIle->text(), true);
}

void TeModulBazaBankow::bZapiszTXTClick() { ExportGridToTxt(sgBanki); }

void TeModulBazaBankow::bZapiszWWWClick() { ExportGridToHtml(sgBanki, QString::fromUtf16(kTitle), lbIle->text()); }

void TeModulBazaBankow::WczytajPlikClick()
{
    const QString file = UiHooks().AskOpenFileName(QStringLiteral("KIR"), DesktopFolder() + QStringLiteral("oddzialy*.txt"),
                                                   QStringLiteral("*.txt|*.txt"));
    // An empty name means no file was chosen; the abort leaves the method before ImportFile is
    // reached.
    if (file.isEmpty())
        RaiseUserAbort();
    ImportFile(file);
}

// Searches again after the import with the criteria still in the panel, so the grid shows the new
// data. If the import throws, the grid keeps its old rows.
void TeModulBazaBankow::ImportFile(const QString &fileName)
{
    ImportBankList(fileName);
    bSzukajClick();
}

void TeModulBazaBankow::ZapiszOddzialyClick() { RebuildBankBranchList(); }

// Makes the form available to the module registry under the number 204.
void RegisterBankDatabaseModule() { RegisterModuleForm(204, FormClassOf<TeModulBazaBankow>()); }
