/*
 * Builds a seven-page wizard for the annual return, recalculates it as amounts are typed and hands
 * the figures and personal data to GeneratePITroczny at the end. NewAmount enters the amount edits
 * in m_amounts under names put together from a source, an optional spouse part and a column. Dane
 * reads the typed ones by those names, ComputePITroczny works out the result, and eChange writes
 * it to the read-only edits and warnings. The names are composed in several places and must agree:
 * an unknown name reads as zero and is skipped on writing. No result is stored between runs; each
 * one starts from the fields.
 */
#include "taxes/NowyPITroczny.h"

#include "contacts/UrzedySkarbowe.h"
#include "app/WyborKontrahenta.h"
#include "core/ErrorRoutines.h"
#include "core/ShellOpen.h"
#include "core/TextSearch.h"
#include "core/Validators.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "app/AppServices.h"
#include "contacts/ContactsParts.h"
#include "data/TaxData.h"
#include "data/VqxList.h"
#include "app/NewDocRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/WizardSteps.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passed to TaxAccount when an office is chosen, so it decides which of the office's accounts
// lands in eUrzadKontoPIT.
const QString PitKind = QStringLiteral("-222-3");

// The rows of the taxpayer's incomes page: the edit prefix, the caption and
// which of the five columns (revenue, costs, advance, social, health) it has.
struct TIncomeRow {
    // The first part of the edit names; a suffix from TypedColumns follows, as in "ePraca1" +
    // "_Koszty" = "ePraca1_Koszty".
    QString Prefix;
    QString Caption;
    int Columns; // 5: all, 3: revenue, costs, advance; 2: revenue and advance
};

// The order matters: page 2 uses an index into this list both for the suffix and for the heading
// above the column.
const QStringList TypedColumns = {QStringLiteral("_Przychod"), QStringLiteral("_Koszty"), QStringLiteral("_Zaliczka"),
                                  QStringLiteral("_Spoleczne"), QStringLiteral("_Zdrowotne")};
// The order is shared with the values in ShowSource and with the headings in AddSourcesGrid. Index
// 2 is income and 3 is loss; both are tested by number there.
const QStringList SourceColumns = {QStringLiteral("_Przychod"), QStringLiteral("_Koszty"), QStringLiteral("_Dochod"),
                                   QStringLiteral("_Strata"), QStringLiteral("_Zaliczka")};
// Dane and ShowPerson walk this list in step with arrays of record members, and AddSourcesGrid
// with its captions. A source moved or added here must be moved or added in all three.
const QStringList Sources = {QStringLiteral("StosunekPracy"), QStringLiteral("Umowy"), QStringLiteral("PrawaAut"),
                             QStringLiteral("Inne")};

// Gives fourteen rows: 2 + 5 + 5 + 1 + 1. Dane repeats the same counts when it adds the rows up,
// so a sixth contract row added only here would be shown but left out of the totals.
QList<TIncomeRow> IncomeRows()
{
    QList<TIncomeRow> rows;
    for (int i = 1; i <= 2; ++i)
        rows.append({QStringLiteral("ePraca%1").arg(i), QStringLiteral("Stosunek pracy %1").arg(i), 5});
    for (int i = 1; i <= 5; ++i)
        rows.append({QStringLiteral("eUmowy%1").arg(i), QStringLiteral(u"Umowa zlec./o dzieło %1").arg(i), 5});
    // Three columns, so these rows have no contribution edits; Dane leaves them out of its list of
    // contributing rows for that reason.
    for (int i = 1; i <= 5; ++i)
        rows.append({QStringLiteral("ePrawa%1").arg(i), QStringLiteral("Prawa autorskie %1").arg(i), 3});
    rows.append({QStringLiteral("eInne"), QStringLiteral(u"Inne źródła"), 5});
    // This prefix has no leading "e". It gives "Emerytury_Przychod" and "Emerytury_Zaliczka", the
    // names that Dane reads directly.
    rows.append({QStringLiteral("Emerytury"), QStringLiteral("Emerytury i renty"), 2});
    return rows;
}

QLabel *Caption(QWidget *parent, const QString &text, bool bold = false)
{
    auto *label = new QLabel(bold ? QStringLiteral("<b>") + text + QStringLiteral("</b>") : text, parent);
    // Keeps the grid from squeezing a caption below the width of its text.
    label->setMinimumWidth(label->sizeHint().width());
    return label;
}

QLineEdit *NewEdit(QWidget *parent, const char *name, int maxLength = 60)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

TvqxDateEdit *NewDate(QWidget *parent, const char *name)
{
    auto *edit = new TvqxDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(130);
    return edit;
}

// A warning glyph, hidden until its test fails.
TvqxClickableLabel *Warning(QWidget *parent, const char *name, const QString &hint)
{
    auto *mark = new TvqxClickableLabel(parent);
    mark->setObjectName(QString::fromLatin1(name));
    mark->SetGlyph(b_Uwaga);
    mark->setToolTip(hint);
    mark->setFixedSize(18, 18);
    mark->hide();
    return mark;
}

// A warning glyph with its text beside it, on a line of their own; both
// hidden until the test fails (SetWarning).
TvqxClickableLabel *WarningLine(QWidget *parent, QVBoxLayout *column, const char *name, const QString &text)
{
    // The widget is deliberately left without an object name, because SetWarning recognises a
    // warning line by the empty name. Once named, it would stay hidden when its warning is
    // switched on.
    auto *line = new QWidget(parent);
    auto *box = new QHBoxLayout(line);
    box->setContentsMargins(0, 0, 0, 0);
    TvqxClickableLabel *mark = Warning(line, name, text);
    auto *label = new QLabel(text, line);
    label->setWordWrap(true);
    box->addWidget(mark, 0, Qt::AlignTop);
    box->addWidget(label, 1);
    line->hide();
    column->addWidget(line);
    return mark;
}

// A warning glyph shown or hidden with its line.
void SetWarning(TvqxClickableLabel *mark, bool on)
{
    // Warning hid the glyph itself, so showing the line alone would bring up the text without its
    // glyph. Both are switched.
    mark->setVisible(on);
    // A glyph that sits beside a field has no line of its own. The name test is meant to keep a
    // named container from being hidden along with the glyph.
    if (QWidget *line = mark->parentWidget(); line && line->objectName().isEmpty())
        line->setVisible(on);
}

QLabel *WrappedText(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

TvqxClickableLabel *LinkButton(QWidget *parent, const char *name, const QString &caption, TVqxGlyphType glyph)
{
    auto *label = new TvqxClickableLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->SetGlyph(glyph);
    label->SetCaption(caption);
    label->SetHover(true);
    return label;
}

// The NIP, surname, first name and birth date of a person on two rows of a
// grid, the NIP with its warning and the offices that serve it.
struct TPersonControls {
    // Carries the new controls back to the constructor, which copies them to its members. The
    // widgets belong to their Qt parent, not to this struct.
    QLineEdit *NIP, *Nazwisko, *Imie;
    TvqxClickableLabel *Mark, *Office;
    TvqxDateEdit *DataUr;
};

// Fills two grid rows, row and row + 1, and returns the controls. The grid must already be
// installed on a widget, since that widget becomes the parent of the controls. The taxpayer starts
// at row 0, so the address heading follows at row 2; the spouse starts at row 1, below a heading.
TPersonControls AddPersonRows(QGridLayout *grid, int row, const char *nip, const char *mark, const QString &hint,
                              const char *office, const char *surname, const char *name, const char *born)
{
    QWidget *parent = grid->parentWidget();
    TPersonControls c;
    // Thirteen characters hold ten digits and three dashes, as in 123-456-78-90.
    c.NIP = NewEdit(parent, nip, 13);
    c.Mark = Warning(parent, mark, hint);
    c.Office = new TvqxClickableLabel(parent);
    c.Office->setObjectName(QString::fromLatin1(office));
    c.Nazwisko = NewEdit(parent, surname);
    c.Imie = NewEdit(parent, name);
    c.DataUr = NewDate(parent, born);
    grid->addWidget(Caption(parent, QStringLiteral("NIP:")), row, 0);
    auto *nipRow = new QHBoxLayout;
    nipRow->addWidget(c.NIP);
    nipRow->addWidget(c.Mark);
    grid->addLayout(nipRow, row, 1);
    // Spans columns 2 to 5, leaving the long list of offices the width that the name and birth
    // date take up in the row below.
    grid->addWidget(c.Office, row, 2, 1, 4);
    grid->addWidget(Caption(parent, QStringLiteral("Nazwisko:")), row + 1, 0);
    grid->addWidget(c.Nazwisko, row + 1, 1);
    grid->addWidget(Caption(parent, QStringLiteral(u"Imię:")), row + 1, 2);
    grid->addWidget(c.Imie, row + 1, 3);
    grid->addWidget(Caption(parent, QStringLiteral("Data urodzenia:")), row + 1, 4);
    grid->addWidget(c.DataUr, row + 1, 5);
    return c;
}

// A panel holding a grid: the panel docks, the grid lays out its contents.
QGridLayout *PanelGrid(TvqxPanel *panel)
{
    // The grid sits on an inner widget, so callers get the parent for their controls from
    // grid->parentWidget() and not from the panel.
    auto *inner = new QWidget(panel);
    SetAlign(inner, alClient);
    auto *grid = new QGridLayout(inner);
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

// Fixes the panel at the height of its tallest direct child. Call it after the contents are added:
// rows added later would not raise the height. A panel without children gets height 0.
void FitPanel(TvqxPanel *panel)
{
    const QList<QWidget *> children = panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    int height = 0;
    for (QWidget *child : children)
        height = std::max(height, child->sizeHint().height());
    panel->setFixedHeight(height);
}


// Returns the page and sets column to its new layout. The constructor passes the same variable for
// each page, so after a call column refers to the newest page only.
QWidget *NewPage(TNotebook *nb, const QString &name, QVBoxLayout *&column)
{
    QWidget *page = nb->AddPage(name);
    column = new QVBoxLayout(page);
    column->setContentsMargins(10, 8, 10, 8);
    return page;
}

} // namespace

// The order is frame, pages, signals, first calculation. Typed amounts are connected to eChange as
// they are made, but no amount is set while the pages are being built, so eChange does not run
// before the controls it writes to exist.
TeNowyPITroczny::TeNowyPITroczny(QWidget *parent) : TeDocumentWizard(parent)
{
    setWindowTitle(QStringLiteral(u"Zeznanie roczne PIT-37 za rok 2006"));
    resize(820, 600);
    // The wizard's frame, with the makers' pages under the steps at the left.
    Frame.Tabs = new TvqxTabSetFlat(this);
    Frame.Tabs->setObjectName(QStringLiteral("ts"));
    SetAlign(Frame.Tabs, alTop);
    Frame.Buttons = AddWizardButtonStrip(this, QStringLiteral("bDalej"), QStringLiteral("bWstecz"));
    Frame.Buttons.Next->SetOnAfterFastEnd([this] { bDalejAfterFastEnd(); });
    auto *pStrony = new TvqxPanel(this, alLeft);
    pStrony->setObjectName(QStringLiteral("pStrony"));
    pStrony->setFixedWidth(170);
    auto *pLinki = new TvqxPanel(pStrony, alBottom);
    pLinki->setObjectName(QStringLiteral("pLinki"));
    Image1 = LinkButton(pLinki, "Image1", QStringLiteral("Strona programu"), b_Home);
    Image2 = LinkButton(pLinki, "Image2", QStringLiteral("Promocje"), b_WWW);
    Image3 = LinkButton(pLinki, "Image3", QStringLiteral(u"O zeznaniu rocznym"), b_INfo);
    Image1->SetOnClick([] { OpenMakerPage(QStringLiteral("indeks")); });
    Image2->SetOnClick([] { OpenMakerPage(QStringLiteral("promocja")); });
    Image3->SetOnClick([] { OpenMakerPage(QStringLiteral("pitroczny")); });
    for (TvqxClickableLabel *image : {Image1, Image2, Image3}) {
        image->setFixedHeight(24);
        SetAlign(image, alTop);
    }
    // Three links of 24 pixels and 8 to spare make 80. Another link needs a larger factor here.
    pLinki->setFixedHeight(3 * 24 + 8);
    Frame.Steps = new TVqxWizardTree(pStrony);
    Frame.Steps->setObjectName(QStringLiteral("wt"));
    SetAlign(Frame.Steps, alClient);
    Frame.Pages = new TNotebook(this);
    Frame.Pages->setObjectName(QStringLiteral("nb"));
    SetAlign(Frame.Pages, alClient);

    TNotebook *nb = Frame.Pages;
    QVBoxLayout *column = nullptr;

    // ---- Page 0: the taxpayer -------------------------------------------------------------
    QWidget *page = NewPage(nb, QStringLiteral(u"Podatnik|Dane podatnika i małżonka"), column);
    {
        // A widget of its own gives the grid a parent, which AddPersonRows asks for.
        auto *top = new QWidget(page);
        auto *grid = new QGridLayout(top);
        grid->setContentsMargins(0, 0, 0, 0);
        column->addWidget(top);
        const TPersonControls taxpayer = AddPersonRows(grid, 0, "eNIP", "iZlyNIP", QStringLiteral(u"Błędny NIP"),
                                                       "lbUrzad", "eNazwisko", "eImie", "eDataUr");
        eNIP = taxpayer.NIP;
        iZlyNIP = taxpayer.Mark;
        lbUrzad = taxpayer.Office;
        eNazwisko = taxpayer.Nazwisko;
        eImie = taxpayer.Imie;
        eDataUr = taxpayer.DataUr;

        eWoj = NewEdit(page, "eWoj");
        ePowiat = NewEdit(page, "ePowiat");
        eGmina = NewEdit(page, "eGmina");
        eUlica = NewEdit(page, "eUlica");
        eNrDomu = NewEdit(page, "eNrDomu", 10);
        eNrLokalu = NewEdit(page, "eNrLokalu", 10);
        eKod = NewEdit(page, "eKod", 6);
        eMiejscowosc = NewEdit(page, "eMiejscowosc");
        ePoczta = NewEdit(page, "ePoczta");
        eKodButton = new QToolButton(page);
        eKodButton->setObjectName(QStringLiteral("eKodButton"));
        eKodButton->setText(QStringLiteral("…"));
        eKodButton->setToolTip(QStringLiteral(u"Znajdź kod pocztowy dla adresu"));
        grid->addWidget(Caption(page, QStringLiteral("Adres zamieszkania"), true), 2, 0, 1, 6);
        const QList<std::pair<QString, QWidget *>> address = {
            {QStringLiteral(u"Województwo:"), eWoj}, {QStringLiteral("Powiat:"), ePowiat},
            {QStringLiteral("Gmina:"), eGmina},       {QStringLiteral("Ulica:"), eUlica},
            {QStringLiteral("Nr domu:"), eNrDomu},    {QStringLiteral("Nr lokalu:"), eNrLokalu},
            {QStringLiteral("Kod pocztowy:"), eKod},   {QStringLiteral(u"Miejscowość:"), eMiejscowosc},
            {QStringLiteral("Poczta:"), ePoczta}};
        for (int i = 0; i < address.size(); ++i) {
            // Three fields to a row, each taking a caption column and an edit column. For i = 4,
            // the house number, this gives row 3 + 1 = 4 and column 2, with the edit in column 3.
            const int row = 3 + i / 3, col = (i % 3) * 2;
            grid->addWidget(Caption(page, address.at(i).first), row, col);
            // The postal code shares its cell with the search button, so it goes in as a small
            // layout.
            if (address.at(i).second == eKod) {
                auto *kodRow = new QHBoxLayout;
                kodRow->addWidget(eKod);
                kodRow->addWidget(eKodButton);
                grid->addLayout(kodRow, row, col + 1);
            } else {
                grid->addWidget(address.at(i).second, row, col + 1);
            }
        }
        auto *buttons = new QHBoxLayout;
        bWstawUzytkownika =
            LinkButton(page, "bWstawUzytkownika", QStringLiteral(u"Wstaw dane użytkownika"), b_Home);
        bWstawKontrahenta =
            LinkButton(page, "bWstawKontrahenta", QStringLiteral(u"Wstaw dane kontrahenta"), b_Gwiazdka);
        buttons->addWidget(bWstawUzytkownika);
        buttons->addWidget(bWstawKontrahenta);
        buttons->addStretch();
        column->addLayout(buttons);

        cbMalzonek = new QCheckBox(QStringLiteral(u"Rozliczam się wspólnie z małżonkiem"), page);
        cbMalzonek->setObjectName(QStringLiteral("cbMalzonek"));
        cbMalzonekZmarl = new QCheckBox(QStringLiteral(u"małżonek zmarł"), page);
        cbMalzonekZmarl->setObjectName(QStringLiteral("cbMalzonekZmarl"));
        auto *spouseRow = new QHBoxLayout;
        spouseRow->addWidget(cbMalzonek);
        spouseRow->addWidget(cbMalzonekZmarl);
        spouseRow->addStretch();
        column->addLayout(spouseRow);

        pMalzonek = new TvqxPanel(page);
        pMalzonek->setObjectName(QStringLiteral("pMalzonek"));
        QGridLayout *sg = PanelGrid(pMalzonek);
        sg->addWidget(Caption(sg->parentWidget(), QStringLiteral(u"Dane małżonka"), true), 0, 0, 1, 6);
        const TPersonControls spouse =
            AddPersonRows(sg, 1, "eNIPmalzonka", "iZlyNIPmalzonka", QStringLiteral(u"Błędny NIP małżonka"),
                          "lbUrzadMalzonka", "eNazwiskoMalzonka", "eImieMalzonka", "eDataUrMalzonka");
        eNIPmalzonka = spouse.NIP;
        iZlyNIPmalzonka = spouse.Mark;
        lbUrzadMalzonka = spouse.Office;
        eNazwiskoMalzonka = spouse.Nazwisko;
        eImieMalzonka = spouse.Imie;
        eDataUrMalzonka = spouse.DataUr;
        // Measured only now, when both rows of the spouse are in the grid.
        FitPanel(pMalzonek);
        column->addWidget(pMalzonek);
        column->addStretch();
    }

    // ---- Page 1: the tax office ------------------------------------------------------------
    page = NewPage(nb, QStringLiteral(u"Urząd|Urząd skarbowy"), column);
    {
        auto *grid = new QGridLayout;
        column->addLayout(grid);
        eNazwaUrzedu = NewEdit(page, "eNazwaUrzedu", 120);
        eAdresUrzedu = NewEdit(page, "eAdresUrzedu");
        eKodUrzedu = NewEdit(page, "eKodUrzedu", 6);
        eMiastoUrzedu = NewEdit(page, "eMiastoUrzedu");
        eUrzadKontoPIT = NewEdit(page, "eUrzadKontoPIT", 40);
        iZleKonto = Warning(page, "iZleKonto", QStringLiteral(u"Błędny numer konta"));
        lbBank = new TvqxClickableLabel(page);
        lbBank->setObjectName(QStringLiteral("lbBank"));
        bWybierzUS = LinkButton(page, "bWybierzUS", QStringLiteral(u"Wybierz urząd skarbowy z bazy urzędów..."),
                                b_Gwiazdka);
        const QList<std::pair<QString, QWidget *>> rows = {{QStringLiteral(u"Nazwa urzędu:"), eNazwaUrzedu},
                                                           {QStringLiteral("Adres:"), eAdresUrzedu},
                                                           {QStringLiteral("Kod pocztowy:"), eKodUrzedu},
                                                           {QStringLiteral(u"Miejscowość:"), eMiastoUrzedu}};
        for (int i = 0; i < rows.size(); ++i) {
            grid->addWidget(Caption(page, rows.at(i).first), i, 0);
            grid->addWidget(rows.at(i).second, i, 1);
        }
        grid->addWidget(Caption(page, QStringLiteral(u"Konto urzędu (PIT):")), 4, 0);
        auto *kontoRow = new QHBoxLayout;
        kontoRow->addWidget(eUrzadKontoPIT);
        kontoRow->addWidget(iZleKonto);
        grid->addLayout(kontoRow, 4, 1);
        grid->addWidget(lbBank, 5, 1);
        column->addWidget(bWybierzUS);
        column->addStretch();
    }

    // ---- Page 2: the taxpayer's incomes ----------------------------------------------------
    page = NewPage(nb, QStringLiteral(u"Przychody|Twoje przychody"), column);
    {
        auto *grid = new QGridLayout;
        grid->setVerticalSpacing(2);
        column->addLayout(grid);
        const QStringList titles = {QStringLiteral(u"Przychód"), QStringLiteral("Koszty"),
                                    QStringLiteral("Zaliczka"), QStringLiteral(u"Składki społ."),
                                    QStringLiteral(u"Składki zdrow.")};
        for (int c = 0; c < titles.size(); ++c)
            grid->addWidget(Caption(page, titles.at(c), true), 0, c + 1);
        const QList<TIncomeRow> rows = IncomeRows();
        for (int r = 0; r < rows.size(); ++r) {
            const TIncomeRow &income = rows.at(r);
            grid->addWidget(Caption(page, income.Caption), r + 1, 0);
            // A missing column leaves its cell empty and does not shift the rest, because the grid
            // column is always c + 1. The pensions use 0 and 2, so the advance stays in grid
            // column 3 under its heading.
            const QList<int> columns = income.Columns == 5   ? QList<int>{0, 1, 2, 3, 4}
                                       : income.Columns == 3 ? QList<int>{0, 1, 2}
                                                           : QList<int>{0, 2};
            for (int c : columns)
                grid->addWidget(NewAmount(page, income.Prefix + TypedColumns.at(c), true), r + 1, c + 1);
        }
        column->addStretch();
    }

    // ---- Page 3: the taxpayer's totals -----------------------------------------------------
    page = NewPage(nb, QStringLiteral(u"Dochody|Twoje dochody razem"), column);
    {
        // AddSourcesGrid takes the parent of its edits from the grid, so the grid needs a widget
        // here and not just a place in the column.
        auto *totals = new QWidget(page);
        auto *grid = new QGridLayout(totals);
        grid->setContentsMargins(0, 0, 0, 0);
        // The empty suffix selects the taxpayer's variant, in which all amounts are read-only.
        AddSourcesGrid(grid, QString());
        column->addWidget(totals);
        // The limit appears here as text only. Whether the line shows is decided by
        // PracaKosztyZaDuzo from ComputePITroczny, so a new limit has to be changed in both
        // places.
        iPraca_Koszty_ZaDuzo = WarningLine(page, column, "iPraca_Koszty_ZaDuzo",
                                           QStringLiteral(u"Koszty uzyskania przychodów ze stosunku pracy są "
                                                          u"wyższe niż 2.300,94 zł. Sprawdź, czy to prawidłowa "
                                                          u"kwota."));
        iSpoleczne_ZaDuzo = WarningLine(page, column, "iSpoleczne_ZaDuzo",
                                        QStringLiteral(u"Składki na ubezpieczenia społeczne są wyższe niż dochód."));
        column->addStretch();
    }

    // ---- Page 4: the spouse's incomes ------------------------------------------------------
    page = NewPage(nb, QStringLiteral(u"Małżonek|Dochody małżonka"), column);
    {
        // Takes the place of the panel below while the joint return is not ticked; cbMalzonekClick
        // shows one or the other.
        lbBezMalzonka =
            WrappedText(page, "lbBezMalzonka",
                        QStringLiteral(u"Nie rozliczasz się wspólnie z małżonkiem. Aby wpisać dochody małżonka, "
                                       u"zaznacz wspólne rozliczenie na pierwszej stronie."));
        column->addWidget(lbBezMalzonka);
        pMalzonek1 = new TvqxPanel(page);
        pMalzonek1->setObjectName(QStringLiteral("pMalzonek1"));
        QGridLayout *grid = PanelGrid(pMalzonek1);
        // The spouse part goes between source and column, as in "Umowy_Malz_Koszty", so the two
        // people never share an edit.
        AddSourcesGrid(grid, QStringLiteral("_Malz"));
        FitPanel(pMalzonek1);
        column->addWidget(pMalzonek1);
        iSpoleczne_Malz_ZaDuzo =
            WarningLine(page, column, "iSpoleczne_Malz_ZaDuzo",
                        QStringLiteral(u"Składki małżonka na ubezpieczenia społeczne są wyższe niż jego dochód."));
        column->addStretch();
    }

    // ---- Page 5: the reliefs ---------------------------------------------------------------
    page = NewPage(nb, QStringLiteral(u"Ulgi|Odliczenia od dochodu (PIT-O)"), column);
    {
        auto *grid = new QGridLayout;
        column->addLayout(grid);
        grid->addWidget(Caption(page, QStringLiteral("Twoje odliczenia"), true), 0, 0, 1, 2);
        grid->addWidget(Caption(page, QStringLiteral(u"Wydatki na cele rehabilitacyjne:")), 1, 0);
        grid->addWidget(NewAmount(page, QStringLiteral("Odliczenie_Rehabilitacyjne"), true), 1, 1);
        grid->addWidget(Caption(page, QStringLiteral(u"Wydatki na Internet:")), 2, 0);
        grid->addWidget(NewAmount(page, QStringLiteral("Odliczenie_Internet"), true), 2, 1);
        grid->addWidget(Caption(page, QStringLiteral("Razem:")), 3, 0);
        // Filled by ShowPerson from the computed reliefs, not added up on the page.
        grid->addWidget(NewAmount(page, QStringLiteral("Razem_PITO"), false), 3, 1);
        grid->setColumnStretch(2, 1);
        pMalzonek2 = new TvqxPanel(page);
        pMalzonek2->setObjectName(QStringLiteral("pMalzonek2"));
        QGridLayout *sg = PanelGrid(pMalzonek2);
        QWidget *in = sg->parentWidget();
        sg->addWidget(Caption(in, QStringLiteral(u"Odliczenia małżonka"), true), 0, 0, 1, 2);
        sg->addWidget(Caption(in, QStringLiteral(u"Wydatki na cele rehabilitacyjne:")), 1, 0);
        sg->addWidget(NewAmount(in, QStringLiteral("Odliczenie_Malz_Rehabilitacyjne"), true), 1, 1);
        sg->addWidget(Caption(in, QStringLiteral(u"Wydatki na Internet:")), 2, 0);
        sg->addWidget(NewAmount(in, QStringLiteral("Odliczenie_Malz_Internet"), true), 2, 1);
        sg->addWidget(Caption(in, QStringLiteral("Razem:")), 3, 0);
        sg->addWidget(NewAmount(in, QStringLiteral("Razem_Malz_PITO"), false), 3, 1);
        sg->setColumnStretch(2, 1);
        FitPanel(pMalzonek2);
        column->addWidget(pMalzonek2);
        // As with the cost warning, the amounts in this text and the next are wording only; the
        // flags come from the calculation.
        iRehabilitacyjne_ZaDuzo =
            WarningLine(page, column, "iRehabilitacyjne_ZaDuzo",
                        QStringLiteral(u"Odliczenie wydatków na cele rehabilitacyjne przekracza 2.280,00 zł."));
        iInternet_ZaDuzo = WarningLine(page, column, "iInternet_ZaDuzo",
                                       QStringLiteral(u"Odliczenie wydatków na Internet przekracza 760,00 zł."));
        iPITO_ZaDuzo = WarningLine(page, column, "iPITO_ZaDuzo",
                                   QStringLiteral(u"Odliczenia i składki na ubezpieczenia społeczne są wyższe niż "
                                                  u"dochód."));
        column->addStretch();
    }

    // ---- Page 6: the tax -------------------------------------------------------------------
    page = NewPage(nb, QStringLiteral(u"Podatek|Obliczenie podatku"), column);
    {
        auto *grid = new QGridLayout;
        column->addLayout(grid);
        struct TResult {
            // Points to the class member, so the loop below can create the edit and store it in
            // that member in one step.
            TvqxCurrencyEdit **Edit;
            const char *Name;
            const char16_t *Caption;
        };
        // The order of the entries is the order of the rows on the page.
        const TResult results[] = {
            {&eDochod, "eDochod", u"Dochód po odliczeniach:"},
            {&ePodstawaPodatku, "ePodstawaPodatku", u"Podstawa obliczenia podatku:"},
            {&ePodatekWgUstawy, "ePodatekWgUstawy", u"Podatek według skali:"},
            {&Podatek_PoOdliczeniach, "Podatek_PoOdliczeniach", u"Podatek po odliczeniu składek zdrowotnych:"},
            {&Podatek_Nalezny, "Podatek_Nalezny", u"Podatek należny:"},
            {&Odliczenie_1proc, "Odliczenie_1proc", u"1% dla organizacji pożytku publicznego:"},
            {&Podatek_Nalezny_Po1proc, "Podatek_Nalezny_Po1proc", u"Podatek należny po odliczeniu 1%:"},
            {&Suma_Zaliczek, "Suma_Zaliczek", u"Suma zaliczek pobranych przez płatników:"},
            {&Wynik_DoZaplaty, "Wynik_DoZaplaty", u"Do zapłaty:"},
            {&Wynik_Nadplata, "Wynik_Nadplata", u"Nadpłata (zwrot z urzędu):"},
        };
        int row = 0;
        for (const TResult &r : results) {
            *r.Edit = NewAmount(page, QString::fromLatin1(r.Name), false);
            QLabel *caption = Caption(page, QString::fromUtf16(r.Caption));
            // The captions of the two final results are kept because eChange hides each one
            // together with its amount.
            if (*r.Edit == Wynik_DoZaplaty)
                lbDoZaplaty = caption;
            if (*r.Edit == Wynik_Nadplata)
                lbNadplata = caption;
            grid->addWidget(caption, row, 0);
            grid->addWidget(*r.Edit, row, 1);
            ++row;
            // The check box goes straight below the tax due and takes a row of its own. The tax
            // due is in row 4, the box in row 5, and the 1% amount moves to row 6.
            if (*r.Edit == Podatek_Nalezny) {
                cbOdliczenie1proc = new QCheckBox(QStringLiteral(u"Przekazuję 1% podatku organizacji pożytku "
                                                                 u"publicznego"),
                                                  page);
                cbOdliczenie1proc->setObjectName(QStringLiteral("cbOdliczenie1proc"));
                grid->addWidget(cbOdliczenie1proc, row++, 0, 1, 2);
            }
        }
        lbDoZaplaty->setObjectName(QStringLiteral("lbDoZaplaty"));
        lbNadplata->setObjectName(QStringLiteral("lbNadplata"));
        grid->setColumnStretch(2, 1);
        iZdrowotne_ZaDuzo = WarningLine(page, column, "iZdrowotne_ZaDuzo",
                                        QStringLiteral(u"Składki na ubezpieczenie zdrowotne są wyższe niż "
                                                       u"podatek: odliczono tylko kwotę podatku."));
        column->addWidget(WrappedText(page, "lbZakoncz",
                                      QStringLiteral(u"Naciśnij „Zakończ”, aby zapisać dane zeznania PIT-37 (i "
                                                     u"informacji PIT-O, gdy są odliczenia) i wyświetlić formularze "
                                                     u"do wydruku.")));
        column->addStretch();
    }
    // Called when the tabs, buttons, step tree and all seven pages are in place.
    LinkWizardFrame(Frame);

    // The spouse's panels are switched first, then the return is recalculated, since the joint
    // flag is part of what Dane passes on.
    ConnectGuarded(cbMalzonek, &QCheckBox::toggled, this, [this] {
        cbMalzonekClick();
        eChange();
    });
    ConnectGuarded(cbOdliczenie1proc, &QCheckBox::toggled, this, [this] { eChange(); });
    // One handler serves both fields and checks both on any change.
    for (QLineEdit *nip : {eNIP, eNIPmalzonka})
        ConnectGuarded(nip, &QLineEdit::textChanged, this, [this] { eNIPChange(); });
    ConnectGuarded(eUrzadKontoPIT, &QLineEdit::textChanged, this, [this] { eUrzadKontoPITChange(); });
    ConnectGuarded(eKod, &QLineEdit::textChanged, this, [this] { eKodChange(); });
    ConnectGuarded(eKodButton, &QToolButton::clicked, this, [this] { eKodButtonClick(); });
    bWybierzUS->SetOnClick([this] { bWybierzUSClick(); });
    bWstawUzytkownika->SetOnClick([this] { bWstawUzytkownikaClick(); });
    bWstawKontrahenta->SetOnClick([this] { bWstawKontrahentaClick(); });
    // Brings the form to a consistent state before anything is typed: spouse panels hidden,
    // results computed from empty fields.
    cbMalzonekClick();
    eChange();
}

// Lays out one person's sources in rows 1 to 4, pensions in row 5, totals in row 6 and
// contributions in row 7. An empty malz means the taxpayer. Both people get the same layout, so a
// change to the rows affects pages 3 and 4 alike.
void TeNowyPITroczny::AddSourcesGrid(QGridLayout *grid, const QString &malz)
{
    // The taxpayer's totals are computed from the rows; the spouse's revenue,
    // costs, advances and contributions are typed here.
    QWidget *parent = grid->parentWidget();
    const bool typed = !malz.isEmpty();
    const QStringList titles = {QStringLiteral(u"Przychód"), QStringLiteral("Koszty"), QStringLiteral(u"Dochód"),
                                QStringLiteral("Strata"), QStringLiteral("Zaliczka")};
    for (int c = 0; c < titles.size(); ++c)
        grid->addWidget(Caption(parent, titles.at(c), true), 0, c + 1);
    const QStringList captions = {QStringLiteral("Stosunek pracy"), QStringLiteral(u"Umowy zlecenia i o dzieło"),
                                  QStringLiteral("Prawa autorskie"), QStringLiteral(u"Inne źródła")};
    for (int r = 0; r < Sources.size(); ++r) {
        grid->addWidget(Caption(parent, captions.at(r)), r + 1, 0);
        // Income and loss (2 and 3) are results for both people, so they stay read-only even where
        // the other columns are typed.
        for (int c = 0; c < SourceColumns.size(); ++c)
            grid->addWidget(NewAmount(parent, Sources.at(r) + malz + SourceColumns.at(c), typed && c != 2 && c != 3),
                            r + 1, c + 1);
    }
    const QString pensions = QStringLiteral("Emerytury") + malz;
    grid->addWidget(Caption(parent, QStringLiteral("Emerytury i renty")), 5, 0);
    // The taxpayer's pension revenue and advance are already on page 2 under these very names.
    // Making them here again would replace those entries in m_amounts, and Dane would read the
    // wrong edits.
    if (typed)
        grid->addWidget(NewAmount(parent, pensions + QStringLiteral("_Przychod"), true), 5, 1);
    grid->addWidget(NewAmount(parent, pensions + QStringLiteral("_Dochod"), false), 5, 3);
    if (typed)
        grid->addWidget(NewAmount(parent, pensions + QStringLiteral("_Zaliczka"), true), 5, 5);
    grid->addWidget(Caption(parent, QStringLiteral("Razem"), true), 6, 0);
    // Index 3 is left out: there is no total of the losses, and ShowPerson skips the same index.
    for (int c : {0, 1, 2, 4})
        grid->addWidget(NewAmount(parent, QStringLiteral("Razem") + malz + SourceColumns.at(c), false), 6, c + 1);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    grid->addLayout(form, 7, 0, 1, 6);
    form->addRow(QStringLiteral(u"Składki na ubezpieczenia społeczne:"),
                 NewAmount(parent, QStringLiteral("Skladki") + malz + QStringLiteral("_Spoleczne"), typed));
    form->addRow(QStringLiteral(u"Składki na ubezpieczenie zdrowotne:"),
                 NewAmount(parent, QStringLiteral("Skladki") + malz + QStringLiteral("_Zdrowotne"), typed));
}

// Creates an amount edit and enters it in m_amounts, through which Value and Show find it. Names
// must be unique, because a second edit of the same name takes the place of the first in the map.
TvqxCurrencyEdit *TeNowyPITroczny::NewAmount(QWidget *parent, const QString &name, bool typed)
{
    auto *edit = new TvqxCurrencyEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumWidth(80);
    edit->setMaximumWidth(130);
    edit->setAlignment(Qt::AlignRight);
    // Only typed edits are connected to eChange, so writing a result does not start another
    // calculation.
    if (typed) {
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this] { eChange(); });
    } else {
        edit->setReadOnly(true);
        // The Tab key passes over results, so the user moves from one typed amount to the next.
        edit->setFocusPolicy(Qt::NoFocus);
        QPalette palette = edit->palette();
        // The background of the window instead of that of a field marks the amount as not
        // editable.
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
    }
    m_amounts.insert(name, edit);
    return edit;
}

// Gives nullptr for a name that was never entered.
TvqxCurrencyEdit *TeNowyPITroczny::AmountEdit(const QString &name) const { return m_amounts.value(name); }

// An unknown name counts as zero and raises no error, so a misspelt prefix shows up only as an
// amount missing from the totals.
Money TeNowyPITroczny::Value(const QString &name) const
{
    const TvqxCurrencyEdit *edit = m_amounts.value(name);
    return edit ? edit->Value() : Money();
}

void TeNowyPITroczny::Show(const QString &name, Money value)
{
    if (TvqxCurrencyEdit *edit = m_amounts.value(name))
        edit->SetValue(value);
}

// Collects everything the calculation needs from the fields. With 30000 in ePraca1_Przychod and
// 12000 in ePraca2_Przychod, StosunekPracy.Przychod becomes 42000. Both eChange and the final step
// call it, so the forms are made from the same reading of the fields as the amounts on screen.
TPITrocznyDane TeNowyPITroczny::Dane() const
{
    TPITrocznyDane d;
    // The spouse's amounts are read below whether or not this is ticked; the flag tells the
    // calculation whether the return is joint.
    d.WspolnieZMalzonkiem = cbMalzonek->isChecked();
    d.Odliczenie1proc = cbOdliczenie1proc->isChecked();

    // The taxpayer: every source the sum of its rows.
    TPITOsobaDane &p = d.Podatnik;
    // Adds to what the record already holds, so several rows can go into one source.
    const auto add = [this](TPITKwoty &to, const QString &prefix) {
        to.Przychod += Value(prefix + QStringLiteral("_Przychod"));
        to.Koszty += Value(prefix + QStringLiteral("_Koszty"));
        to.Zaliczka += Value(prefix + QStringLiteral("_Zaliczka"));
    };
    // Gathers the prefixes of the rows that have contribution columns: employment, contracts and
    // other sources.
    QStringList contributing;
    for (int i = 1; i <= 2; ++i) {
        add(p.StosunekPracy, QStringLiteral("ePraca%1").arg(i));
        contributing << QStringLiteral("ePraca%1").arg(i);
    }
    for (int i = 1; i <= 5; ++i) {
        add(p.Umowy, QStringLiteral("eUmowy%1").arg(i));
        add(p.PrawaAut, QStringLiteral("ePrawa%1").arg(i));
        contributing << QStringLiteral("eUmowy%1").arg(i);
    }
    add(p.Inne, QStringLiteral("eInne"));
    contributing << QStringLiteral("eInne");
    for (const QString &prefix : contributing) {
        p.Spoleczne += Value(prefix + QStringLiteral("_Spoleczne"));
        p.Zdrowotne += Value(prefix + QStringLiteral("_Zdrowotne"));
    }
    p.EmeryturyPrzychod = Value(QStringLiteral("Emerytury_Przychod"));
    p.EmeryturyZaliczka = Value(QStringLiteral("Emerytury_Zaliczka"));
    p.Rehabilitacyjne = Value(QStringLiteral("Odliczenie_Rehabilitacyjne"));
    p.Internet = Value(QStringLiteral("Odliczenie_Internet"));

    // The spouse: the totals as typed.
    TPITOsobaDane &m = d.Malzonek;
    // Must follow the order of Sources, because the loop pairs the two by index.
    TPITKwoty *spouse[] = {&m.StosunekPracy, &m.Umowy, &m.PrawaAut, &m.Inne};
    // Each source has a single typed row here, so add is called once for each and the sum is the
    // amount itself.
    for (int i = 0; i < Sources.size(); ++i)
        add(*spouse[i], Sources.at(i) + QStringLiteral("_Malz"));
    m.EmeryturyPrzychod = Value(QStringLiteral("Emerytury_Malz_Przychod"));
    m.EmeryturyZaliczka = Value(QStringLiteral("Emerytury_Malz_Zaliczka"));
    m.Spoleczne = Value(QStringLiteral("Skladki_Malz_Spoleczne"));
    m.Zdrowotne = Value(QStringLiteral("Skladki_Malz_Zdrowotne"));
    m.Rehabilitacyjne = Value(QStringLiteral("Odliczenie_Malz_Rehabilitacyjne"));
    m.Internet = Value(QStringLiteral("Odliczenie_Malz_Internet"));
    return d;
}

void TeNowyPITroczny::ShowSource(const QString &prefix, const TPITZrodlo &z)
{
    // In the order of SourceColumns; the loop joins value and suffix by index.
    const Money values[] = {z.Przychod, z.Koszty, z.Dochod, z.Strata, z.Zaliczka};
    for (int c = 0; c < SourceColumns.size(); ++c)
        Show(prefix + SourceColumns.at(c), values[c]);
}

// Writes one person's results to the edits whose names carry malz. For "_Malz" the income from
// contracts goes to "Umowy_Malz_Dochod"; for the taxpayer, with an empty malz, all five columns of
// a source are written.
void TeNowyPITroczny::ShowPerson(const QString &malz, const TPITOsoba &o)
{
    // The spouse's typed amounts stay as typed: only income and loss are written.
    const TPITZrodlo *sources[] = {&o.StosunekPracy, &o.Umowy, &o.PrawaAut, &o.Inne};
    for (int i = 0; i < Sources.size(); ++i) {
        if (malz.isEmpty()) {
            ShowSource(Sources.at(i), *sources[i]);
        } else {
            Show(Sources.at(i) + malz + QStringLiteral("_Dochod"), sources[i]->Dochod);
            Show(Sources.at(i) + malz + QStringLiteral("_Strata"), sources[i]->Strata);
        }
    }
    Show(QStringLiteral("Emerytury") + malz + QStringLiteral("_Dochod"), o.EmeryturyDochod);
    // The same four columns that AddSourcesGrid created; the loss has no total.
    for (int c : {0, 1, 2, 4})
        Show(QStringLiteral("Razem") + malz + SourceColumns.at(c),
             c == 0 ? o.Razem.Przychod : c == 1 ? o.Razem.Koszty : c == 2 ? o.Razem.Dochod : o.Razem.Zaliczka);
    // The taxpayer's contributions are sums of the rows on page 2 and are written here. The
    // spouse's are input, so only the sum of the reliefs is written for the spouse.
    if (malz.isEmpty()) {
        Show(QStringLiteral("Skladki_Spoleczne"), o.Spoleczne);
        Show(QStringLiteral("Skladki_Zdrowotne"), o.Zdrowotne);
        Show(QStringLiteral("Razem_PITO"), o.Ulgi);
    } else {
        Show(QStringLiteral("Razem_Malz_PITO"), o.Ulgi);
    }
}

// Recalculates the whole return from the fields and refreshes every result, warning and total. It
// runs after each change of a typed amount or of either check box that affects the tax.
void TeNowyPITroczny::eChange()
{
    // A call that arrives during a calculation is dropped; the one in progress finishes its own
    // results.
    if (m_computing)
        return;
    m_computing = true;
    try {
        const TPITrocznyDane dane = Dane();
        const TPITrocznyWynik w = ComputePITroczny(dane);
        ShowPerson(QString(), w.Podatnik);
        ShowPerson(QStringLiteral("_Malz"), w.Malzonek);
        eDochod->SetValue(w.Dochod);
        ePodstawaPodatku->SetValue(w.Podstawa);
        ePodatekWgUstawy->SetValue(w.PodatekWgUstawy);
        Podatek_PoOdliczeniach->SetValue(w.PoOdliczeniach);
        Podatek_Nalezny->SetValue(w.Nalezny);
        Odliczenie_1proc->SetValue(w.Odliczenie1proc);
        Podatek_Nalezny_Po1proc->SetValue(w.NaleznyPo1proc);
        Suma_Zaliczek->SetValue(w.SumaZaliczek);
        Wynik_DoZaplaty->SetValue(w.DoZaplaty);
        Wynik_Nadplata->SetValue(w.Nadplata);
        // A zero result is hidden with its caption. With nothing to pay and an overpayment of 200,
        // only the overpayment row is seen; when both are zero, neither is.
        for (auto [edit, label] : {std::pair{Wynik_DoZaplaty, lbDoZaplaty}, std::pair{Wynik_Nadplata, lbNadplata}}) {
            const bool shown = edit->Value() != Money();
            edit->setVisible(shown);
            label->setVisible(shown);
        }
        SetWarning(iPraca_Koszty_ZaDuzo, w.PracaKosztyZaDuzo);
        SetWarning(iSpoleczne_ZaDuzo, w.SpoleczneZaDuzo);
        SetWarning(iSpoleczne_Malz_ZaDuzo, w.SpoleczneMalzZaDuzo);
        SetWarning(iPITO_ZaDuzo, w.PITOZaDuzo);
        SetWarning(iInternet_ZaDuzo, w.InternetZaDuzo);
        SetWarning(iRehabilitacyjne_ZaDuzo, w.RehabilitacyjneZaDuzo);
        SetWarning(iZdrowotne_ZaDuzo, w.ZdrowotneZaDuzo);
    } catch (...) {
        // The flag must be cleared on an error too. Left set, it would make each later call return
        // at once, and the results would stop following the fields.
        m_computing = false;
        throw;
    }
    m_computing = false;
}

// Starts at the first page and runs the handlers once, so marks, bank name and results match the
// fields without waiting for an edit.
void TeNowyPITroczny::FormShow()
{
    Frame.Tabs->SetTabIndex(0);
    // A missing list counts as an empty one. With no entries to pick from, the button that would
    // insert one is hidden.
    const auto hasEntries = [](tVqxList *list) { return list && list->Count() > 0; };
    bWstawUzytkownika->setVisible(hasEntries(UsersList()));
    bWstawKontrahenta->setVisible(hasEntries(ContractorsList()));
    cbMalzonekClick();
    eNIPChange();
    eUrzadKontoPITChange();
    eChange();
}

// Checks both tax numbers and shows beside each the offices found for it, or the error text. The
// same values drive the field's mark, the glyph and the caption, so the three agree.
void TeNowyPITroczny::eNIPChange()
{
    const struct {
        QLineEdit *Edit;
        TvqxClickableLabel *Office, *Mark;
    } nips[] = {{eNIP, lbUrzad, iZlyNIP}, {eNIPmalzonka, lbUrzadMalzonka, iZlyNIPmalzonka}};
    for (const auto &n : nips) {
        const QString nip = n.Edit->text().trimmed();
        // An empty field is not an error. Dashes are dropped for the check, so 123-456-78-90 and
        // 1234567890 are judged alike.
        const bool bad = !nip.isEmpty() && !IsValidNip(DigitsOnly(nip));
        MarkMissing(n.Edit, bad);
        n.Mark->setVisible(bad);
        const QString offices = bad ? QStringLiteral(u"BŁĘDNY NIP")
                                    : (nip.isEmpty() ? QString() : LookupQuietly(AppServices().UrzedySkarboweForNip, nip));
        n.Office->SetCaption(offices);
        n.Office->setToolTip(offices);
    }
}

// Updates the bank's name, its logo and the error mark from the account number. The name is looked
// up for any number that is not empty, even one that fails the check.
void TeNowyPITroczny::eUrzadKontoPITChange()
{
    const QString konto = eUrzadKontoPIT->text().trimmed();
    lbBank->SetCaption(konto.isEmpty() ? QString() : LookupQuietly(Services().BankBranchName, konto));
    // The logo service is optional: it is asked only when registered, and otherwise no glyph is
    // shown.
    lbBank->SetGlyph(!konto.isEmpty() && AppServices().BankLogoGlyph.IsRegistered()
                         ? TVqxGlyphType(AppServices().BankLogoGlyph(konto))
                         : b_None);
    const bool bad = !konto.isEmpty() && !IsValidBankAccount(konto);
    MarkMissing(eUrzadKontoPIT, bad);
    iZleKonto->setVisible(bad);
}

void TeNowyPITroczny::eKodChange()
{
    const QString kod = eKod->text();
    // Waits for a full code, two digits, a dash and three digits, so there is no lookup at each
    // keystroke before that.
    if (kod.size() != 6)
        return;
    const QString town = LookupQuietly(Services().MiastaForKodPocztowy, kod);
    // Only empty fields are filled, so a town or post office already entered survives a change of
    // the code.
    for (QLineEdit *edit : {eMiejscowosc, ePoczta})
        if (edit->text().isEmpty())
            edit->setText(town);
}

// Looks up the code for the address entered. Setting it runs eKodChange, which can then fill in an
// empty post office.
void TeNowyPITroczny::eKodButtonClick()
{
    const QString town = eMiejscowosc->text().trimmed();
    if (town.isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać przynajmniej nazwę miasta."));
    // Letters are dropped from the house number: "12A" is searched as 12. Without any digit the
    // number is 0.
    const QString house = DigitsOnly(eNrDomu->text());
    eKod->setText(ContactsServices().FindKodPocztowyForAdres(town, eUlica->text().trimmed(), house.toInt()));
}

// Shows or hides what belongs to the spouse on pages 0, 4 and 5. Hiding clears nothing, so amounts
// typed earlier are back when the box is ticked again.
void TeNowyPITroczny::cbMalzonekClick()
{
    const bool joint = cbMalzonek->isChecked();
    // The casts give the list one element type; the panels and the check box are of different
    // classes.
    for (QWidget *w : {static_cast<QWidget *>(pMalzonek), static_cast<QWidget *>(pMalzonek1),
                       static_cast<QWidget *>(pMalzonek2), static_cast<QWidget *>(cbMalzonekZmarl)})
        w->setVisible(joint);
    lbBezMalzonka->setVisible(!joint);
}

void TeNowyPITroczny::bWybierzUSClick()
{
    TUrzadSkarbowy *office = ChooseUrzadSkarbowy(DigitsOnly(eNIP->text()));
    // Without a chosen office the page keeps what it had.
    if (!office)
        return;
    eNazwaUrzedu->setText(office->ShortName());
    eAdresUrzedu->setText(office->Adres);
    eKodUrzedu->setText(office->Kod);
    eMiastoUrzedu->setText(office->Miasto);
    // Changing the text runs eUrzadKontoPITChange, which brings the bank name and the error mark
    // up to date.
    eUrzadKontoPIT->setText(office->TaxAccount(PitKind));
}

// Opens the party's tax data for editing and copies them to the first page once that returns true.
// With no party, or when the editing returns false, no field is touched.
void TeNowyPITroczny::FillFromParty(tVqxItem *party)
{
    if (!party || !ContactsServices().EditPartyTaxData(party))
        return;
    // Taken after the editing, so the fields get the values as just changed.
    const TSkarboweDane &t = party->Skarbowe.Value();
    eNIP->setText(t.NIP);
    eImie->setText(t.Imie);
    eNazwisko->setText(t.Nazwisko);
    eDataUr->SetDate(t.DataUrodzenia);
    // The postal code comes before the town and post office. Setting it can make eKodChange fill
    // those two, and the party's own values then replace that guess.
    const std::pair<QLineEdit *, QString> address[] = {
        {eWoj, t.Wojewodztwo}, {ePowiat, t.Powiat},     {eGmina, t.Gmina},
        {eUlica, t.Ulica},     {eNrDomu, t.NrDomu},     {eNrLokalu, t.NrLokalu},
        {eKod, t.KodPocztowy}, {eMiejscowosc, t.Miejscowosc}, {ePoczta, t.Poczta}};
    // Empty values are written as well, so nothing of an address entered before is left mixed in
    // with the new one.
    for (const auto &[edit, value] : address)
        edit->setText(value);
}

void TeNowyPITroczny::bWstawUzytkownikaClick() { FillFromParty(GetOrCreateCurrentUser()); }

void TeNowyPITroczny::bWstawKontrahentaClick() { FillFromParty(SelectContractor()); }

// Gathers the personal data, without outer spaces, for the forms. None of it enters the
// calculation, which is why it is kept apart from Dane and read only at the end.
TPITrocznyIdentity TeNowyPITroczny::Identity() const
{
    TPITrocznyIdentity id;
    // The values go in by position: NIP, surname, first name, birth date. The spouse's line below
    // uses the same order.
    id.Podatnik = {eNIP->text().trimmed(), eNazwisko->text().trimmed(), eImie->text().trimmed(), eDataUr->Date()};
    id.Malzonek = {eNIPmalzonka->text().trimmed(), eNazwiskoMalzonka->text().trimmed(),
                   eImieMalzonka->text().trimmed(), eDataUrMalzonka->Date()};
    id.MalzonekZmarl = cbMalzonekZmarl->isChecked();
    id.Wojewodztwo = eWoj->text().trimmed();
    id.Powiat = ePowiat->text().trimmed();
    id.Gmina = eGmina->text().trimmed();
    id.Ulica = eUlica->text().trimmed();
    id.NrDomu = eNrDomu->text().trimmed();
    id.NrLokalu = eNrLokalu->text().trimmed();
    id.KodPocztowy = eKod->text().trimmed();
    id.Miejscowosc = eMiejscowosc->text().trimmed();
    id.Poczta = ePoczta->text().trimmed();
    id.NazwaUrzedu = eNazwaUrzedu->text().trimmed();
    return id;
}

// Reads the fields afresh instead of reusing the last result of eChange, so the forms match what
// is on the pages at this moment.
void TeNowyPITroczny::bDalejAfterFastEnd() { GeneratePITroczny(Dane(), Identity()); }

void RegisterNowyPITroczny()
{
    RegisterNewDocumentForm(30, FormClassOf<TeNowyPITroczny>());
    // The templates are installed as a step of the data layer and not at once during registration.
    // The second function is empty, as the step has nothing to undo.
    AddDataLayerStep([] { InstallPITrocznyTemplates(); }, [] {});
}
