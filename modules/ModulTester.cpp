/*
 * Tests the identifier on the notebook's current page whenever its text or the page changes, and
 * shows a verdict, a glyph and a comment. One number, the kind (0 to 9), ties the parts together:
 * it is the page index, the index into the caption and edit tables and the case in TestNumber, so
 * a new kind needs the same position in each of them. Typing leads to eNumerChange, which hands
 * the text to TestNumber and keeps both text and result in members. The clipboard command copies
 * from those members instead of testing again.
 */
#include "modules/ModulTester.h"

#include "contacts/KodyPocztowe.h"
#include "contacts/UrzedySkarbowe.h"
#include "core/EanCodes.h"
#include "core/RegistrationPlates.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/Validators.h"
#include "data/PartyRecord.h"
#include "payments/BazaBankow.h"
#include "payments/DefBanki.h"
#include "app/ModuleRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/Cp1250Input.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/FormPlacement.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/TabSet.h"
#include "ui/VqxPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Page names: the tab caption and the description.
const char16_t *const KindPages[TeModulTester::KindCount] = {
    u"NIP|Numer identyfikacji podatkowej",
    u"PESEL|Numer ewidencyjny PESEL",
    u"REGON|Numer statystyczny REGON",
    u"Konto|Numer rachunku bankowego",
    u"Kod pocztowy|Kod pocztowy i jego miejscowości",
    u"Karta|Numer karty płatniczej",
    u"EAN|Kod kreskowy EAN-13",
    u"Tablica|Tablica rejestracyjna pojazdu",
    u"ISBN|Numer książki ISBN-10",
    u"Ubezpieczenie|Numer ubezpieczenia zdrowotnego i oddział NFZ",
};

// Object names of the edits, in the same order as KindPages: entry 3, eNumerKonto, goes on the
// page captioned Konto.
const char *const EditNames[TeModulTester::KindCount] = {
    "eNumerNIP",  "eNumerPESEL", "eNumerREGON",   "eNumerKonto", "eNumerKoduPocztowego",
    "eNumerKarta", "eNumerEAN",  "eNumerTablice", "eNumerISBN",  "eNumerUbezpieczenia",
};

} // namespace

// The leading three characters are read as a branch number, and branch 1 sits at index 0, so "007"
// gives 7 and then names[6], Mazowiecki. Text that is no number counts as branch 0 and, like 18
// and above, gets the unknown-branch answer.
QString NfzBranchName(const QString &number)
{
    static const char16_t *const names[] = {
        u"Dolnośląski", u"Kujawsko-Pomorski", u"Lubelski",     u"Lubuski",       u"Łódzki",
        u"Małopolski",  u"Mazowiecki",        u"Opolski",      u"Podkarpacki",   u"Podlaski",
        u"Pomorski",    u"Śląski",            u"Świętokrzyski", u"Warmińsko-Mazurski", u"Wielkopolski",
        u"Zachodniopomorski", u"Branżowy",
    };
    bool ok = false;
    int branch = number.left(3).toInt(&ok);
    if (!ok)
        branch = 0;
    // The bounds match the 17 entries of the table and keep the index inside it; they have to
    // change together with it.
    if (branch >= 1 && branch <= 17)
        return QString::fromUtf16(names[branch - 1]);
    return QStringLiteral(u"Nieznany numer oddziału NFZ");
}

// Valid and the verdict are found separately: a case sets Valid and may also fill result from a
// look-up, which then wins over the general texts at the end. A kind outside 0 to 9 leaves Valid
// false and gets one of those texts.
TTesterResult TestNumber(int kind, const QString &number)
{
    TTesterResult r;
    QString result;  // plain
    QString comment; // markup
    switch (kind) {
    case 0:
        r.Valid = IsValidNip(number);
        result = UrzedySkarboweForNip(number, QString());
        comment = UrzadSkarbowyKontaText(number);
        break;
    case 1:
        r.Valid = IsValidPesel(number);
        comment = PeselDescription(number);
        break;
    case 2:
        r.Valid = IsValidRegon(number);
        break;
    // The bank is found by the sort code cut out of the account number; with no match the pointer
    // is null and the comment stays empty.
    case 3: {
        r.Valid = IsValidBankAccount(number);
        result = BankBranchName(number);
        TBankSkladnikiNumeruKonta parts;
        SplitAccountNumber(number, parts);
        if (const TBAnk *bank = FindBankBySortCode(parts.SortCode))
            comment = BankHtmlDescription(*bank);
        break;
    }
    case 4:
        r.Valid = IsKodPocztowy(number);
        result = MiastaForKodPocztowy(number);
        if (const TKod2005 *kod = FindKodPocztowy(number))
            comment = kod->OpisHtmlDoListy();
        break;
    case 5:
        r.Valid = IsValidCardNumber(number);
        // The card type is told by the first digit, and only once the number has passed the check.
        // result stays empty, so the verdict is the general text.
        if (r.Valid)
            comment = number.startsWith(QLatin1Char('4'))   ? QStringLiteral("Karta VISA.")
                      : number.startsWith(QLatin1Char('5')) ? QStringLiteral("Karta Eurocard/Mastercard.")
                                                            : QStringLiteral(u"Inna karta płatnicza.");
        break;
    case 6:
        r.Valid = IsValidEan13(number);
        comment = EanDescription(number);
        break;
    case 7: {
        // A plate needs a known district and at least six characters. With five, the district
        // still becomes the verdict while Valid stays false. The comment is markup, hence the
        // escaped copy.
        const QString district = DistrictOfPlate(number);
        r.Valid = !district.isEmpty() && number.size() > 5;
        result = district;
        comment = EscapeMarkup(district);
        break;
    }
    case 8:
        r.Valid = IsValidIsbn10(number);
        break;
    case 9:
        r.Valid = IsValidPesel(number);
        comment = EscapeMarkup(NfzBranchName(number));
        break;
    default:
        break;
    }
    // Emptiness is tested before length, since an empty field would otherwise reach the last
    // branch instead of the prompt to type a number.
    if (!result.isEmpty())
        r.Verdict = result;
    else if (r.Valid)
        r.Verdict = QStringLiteral("Numer formalnie poprawny.");
    else if (number.isEmpty())
        r.Verdict = QStringLiteral(u"Wpisz numer, który chcesz sprawdzić");
    else if (number.size() > 9)
        r.Verdict = QStringLiteral("Numer nieprawidłowy");
    else
        r.Verdict = QStringLiteral("Numer zbyt krótki");
    r.CommentMarkup = comment;
    return r;
}

TeModulTester::TeModulTester(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("eModulTester"));
    setWindowTitle(QStringLiteral("Tester"));
    resize(780, 440);
    new TFormPlacement(this);

    auto *pDolny = new TvqxPanel(this, alBottom);
    pDolny->setObjectName(QStringLiteral("pDolny"));
    bSchowek = new TvqxColorButton(pDolny);
    bSchowek->setObjectName(QStringLiteral("bSchowek"));
    bSchowek->setText(QStringLiteral("Skopiuj do schowka"));
    SetAlign(bSchowek, alRight);
    bSchowek->SetOnClick([this] { SkopiujdoSchowka1Click(); });
    pDolny->setFixedHeight(bSchowek->sizeHint().height() + 8);

    tv = new TvqxNotebookTreeView(this);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv->setHeaderHidden(true);
    tv->setFixedWidth(170);
    SetAlign(tv, alLeft);

    auto *pMain = new QWidget(this);
    pMain->setObjectName(QStringLiteral("pMain"));
    SetAlign(pMain, alClient);
    auto *column = new QVBoxLayout(pMain);
    ts = new TvqxTabSetFlat(pMain);
    ts->setObjectName(QStringLiteral("ts"));
    // Ten tabs need the whole strip; the tree beside names each kind.
    ts->SetInfoZprawej(false);
    column->addWidget(ts);
    nb = new TNotebook(pMain);
    nb->setObjectName(QStringLiteral("nb"));
    for (int kind = 0; kind < KindCount; ++kind) {
        QWidget *page = nb->AddPage(QString::fromUtf16(KindPages[kind]));
        auto *row = new QHBoxLayout(page);
        auto *caption = new QLabel(QStringLiteral("Numer:"), page);
        row->addWidget(caption);
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(EditNames[kind]));
        edit->setValidator(new TCp1250Validator(edit));
        caption->setBuddy(edit);
        row->addWidget(edit, 1);
        m_edits[kind] = edit;
        // The handler writes to lbWynik and lbKomentarz, which are created further down, so no
        // text may be put into the edits before then. It takes no kind: eNumerChange asks the
        // notebook for the page.
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this] { eNumerChange(); });
    }
    // Measured after the loop, when the pages are filled; spare height goes to the comment label,
    // which has the stretch factor.
    nb->setFixedHeight(nb->sizeHint().height());
    column->addWidget(nb);
    // The named members point at the same edits as m_edits, so the indexes must follow the order
    // of EditNames.
    eNumerNIP = m_edits[0];
    eNumerPESEL = m_edits[1];
    eNumerREGON = m_edits[2];
    eNumerKonto = m_edits[3];
    eNumerKoduPocztowego = m_edits[4];
    eNumerKarta = m_edits[5];
    eNumerEAN = m_edits[6];
    eNumerTablice = m_edits[7];
    eNumerISBN = m_edits[8];
    eNumerUbezpieczenia = m_edits[9];

    lbWynik = new TvqxClickableLabel(pMain);
    lbWynik->setObjectName(QStringLiteral("lbWynik"));
    lbWynik->SetHtmlAware(true);
    QFont bold = lbWynik->font();
    bold.setBold(true);
    lbWynik->setFont(bold);
    column->addWidget(lbWynik);
    lbKomentarz = new TvqxClickableLabel(pMain);
    lbKomentarz->setObjectName(QStringLiteral("lbKomentarz"));
    lbKomentarz->SetHtmlAware(true);
    lbKomentarz->SetWordWrap(true);
    column->addWidget(lbKomentarz, 1);

    ts->SetNotebook(nb);
    tv->SetNotebook(nb);
    tv->SetTabSetFlat(ts);
    // One page change may arrive by both routes. That only repeats the work, because eNumerChange
    // recomputes everything from the current edit.
    ts->SetOnClick([this] { eNumerChange(); });
    ConnectGuarded(nb, &TNotebook::PageChanged, this, [this] { eNumerChange(); });
    ts->SetTabIndex(0);
    nb->SetPageIndex(0);
    eNumerChange();
}

void TeModulTester::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    eNumerChange();
}

void TeModulTester::eNumerChange()
{
    // An index outside the table leaves the labels and the stored number and result as they were.
    const int kind = nb->PageIndex();
    if (kind < 0 || kind >= KindCount)
        return;
    m_number = m_edits[kind]->text();
    m_result = TestNumber(kind, m_number);
    lbWynik->SetGlyph(m_result.Valid ? b_OK_OK : b_Uwaga);
    // The look-ups answer in plain text: shown as typed, never as markup.
    lbWynik->SetCaption(EscapeMarkup(m_result.Verdict));
    lbKomentarz->SetCaption(m_result.CommentMarkup);
}

// Copies the stored result, so the clipboard matches the labels. A comment of "A", line break, "B"
// becomes "A B"; an empty comment leaves an empty middle line.
void TeModulTester::SkopiujdoSchowka1Click()
{
    // One line for the comment, whatever lines its markup had.
    QString comment = HtmlToText(m_result.CommentMarkup);
    comment.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    comment.replace(QLatin1Char('\n'), QLatin1Char(' '));
    CopyTextToClipboard(m_result.Verdict + QStringLiteral("\r\n") + comment.simplified() + QStringLiteral("\r\n") +
                        m_number);
}

void RegisterTesterModule() { RegisterModuleForm(246, FormClassOf<TeModulTester>()); }
