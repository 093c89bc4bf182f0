/*
 * Looks up postal codes by address or by code and shows the hits in a grid, with a warning and an
 * info label above it. TPostalSearchForm owns the shared controls, the hit list and the display;
 * the small dialog and the full module arrange those controls and run their own searches. A search
 * fills m_hits, composes the texts, picks a glyph and passes all of it to ShowHits, which rebuilds
 * the grid. The module then applies its column check boxes, because ShowHits has just unhidden the
 * columns. The texts typed for town and street are kept in two lists common to both forms.
 */
#include "contacts/WyszukajKodPocztowy.h"

#include "contacts/KodyPocztowe.h"
#include "core/CodePages.h"
#include "core/ErrorRoutines.h"
#include "core/NumberWords.h"
#include "core/Settings.h"
#include "platform/ProgramFolder.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/TextLists.h"
#include "net/DeploymentValues.h"
#include "data/VqxList.h"
#include "app/CommandRegistry.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/DialogSeam.h"
#include "ui/DockLayout.h"
#include "ui/GlyphStore.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "ui/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>
#include <QUrlQuery>

#include <array>

namespace {

// The titles in ShowHits, the bits of its column mask and the column numbers in cbClick all follow
// this one numbering, 0 to 8, and must change together.
constexpr int kColumns = 9;
const char16_t kEmptyBase[] = u"Baza kodów pocztowych jest pusta!";
// The exclamation mark has a function: both searches look for one in the info text to choose glyph
// 115. Rewording this text without it would change the icon.
const char16_t kNoData[] = u"Niestety nie znalazłem żadnych danych! Podaj więcej informacji.";
const char16_t kTypeTown[] =
    u"Wpisz przynajmniej fragment nazwy miejscowości i naciśnij SZUKAJ, aby znaleźć kod pocztowy.";
const char16_t kBestCode[] = u"To najlepszy znaleziony kod pocztowy. Może być więcej kodów dla tej miejscowości lub "
                             u"więcej miejscowości o podobnej nazwie.";
const char16_t kGeneralCode[] = u"Program pokaże kod pocztowy ogólny dla całej miejscowości.";

// The map pages (https only): a route planner and a map service.
const char kRoutePlanner[] = "https://www.viamichelin.pl/web/mapPerformPage";
const char kMapService[] = "https://mapa.pilot.pl/";

// The texts typed into the search forms, remembered between runs.
TVqxStringList &typedTexts(int which)
{
    // Index 0 holds the towns and 1 the streets; no other value is allowed, as the arrays have two
    // places. Being static, the lists outlive the forms and are shared by them. A reference
    // returned earlier dies when a changed folder makes the list be replaced, so it should be
    // fetched anew for each use.
    static std::array<std::unique_ptr<TVqxStringList>, 2> lists;
    static std::array<QString, 2> files;
    const QString name = which == 0 ? QStringLiteral("KodyPocztowe-Miasta.dat") : QStringLiteral("KodyPocztowe-Ulice.dat");
    auto &list = lists[size_t(which)];
    // A new program folder (another run of the tests) gets its own lists.
    if (!list || files[size_t(which)] != (ProgramFolder() + IdentitiesRootFolder)) {
        list = std::make_unique<TVqxStringList>(name, true, true);
        files[size_t(which)] = (ProgramFolder() + IdentitiesRootFolder);
    }
    return *list;
}

QString foundText(int count)
{
    // Takes the singular, the plural for numbers such as 2 to 4 and the genitive plural for
    // numbers such as 5, as Polish needs. The searches come here only with more than one hit.
    return FormatCountWord(u"Znalazłem %d %s.", u"kod pocztowy", u"kody pocztowe", count, u"kodów pocztowych");
}

TvqxLuCombo *combo(QWidget *parent, const char *name, int list)
{
    auto *c = new TvqxLuCombo(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    AttachToCombo(typedTexts(list), c);
    return c;
}

// A hit may be a code, a street or a post office; the last two lead to their code. A null pointer
// or another kind of object fails all three casts and gives nullptr, so callers must check the
// result.
TKod2005 *ownerCode(tVqxObject *object)
{
    if (auto *kod = dynamic_cast<TKod2005 *>(object))
        return kod;
    if (auto *street = dynamic_cast<TUlica2005 *>(object))
        return street->Kod();
    if (auto *office = dynamic_cast<TUrzad2005 *>(object))
        return office->Kod();
    return nullptr;
}

// Ties the wait cursor to a scope, so it is also taken back when a search ends with an exception.
struct TBusy {
    TBusy() { SetWaitCursor(); }
    ~TBusy() { RestoreDefaultCursor(); }
};

bool baseIsEmpty() { return Kody2005List()->Count() == 0; }

} // namespace

// ---- TPostalSearchForm --------------------------------------------------------------------

TPostalSearchForm::TPostalSearchForm(QWidget *parent) : TVqxForm(parent), m_hits(tVqxList::CreateWorkList())
{
    SetAsksBeforeDiscard(false); // a question or a pick: nothing typed here is kept
    resize(860, 520);
    // The inputs, labels and grid start as children of the form itself; the derived constructors
    // move the inputs into their panels and dock the rest.
    eMiasto = combo(this, "eMiasto", 0);
    eUlica = combo(this, "eUlica", 1);
    eNumer = new QSpinBox(this);
    eNumer->setObjectName(QStringLiteral("eNumer"));
    eNumer->setRange(0, 30000);
    // A spin box shows this text in place of its minimum, so 0 appears blank and stands for a
    // number not given. The searches still receive it as 0.
    eNumer->setSpecialValueText(QStringLiteral(" "));
    lbWarning = new TvqxClickableLabel(this);
    lbWarning->setObjectName(QStringLiteral("lbWarning"));
    lbWarning->SetGlyph(TVqxGlyphType(115));
    lbWarning->setMinimumHeight(40);
    lbWarning->hide();
    lbInfo = new TvqxClickableLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setMinimumHeight(40);
    lbInfo->hide();
    sg = new TVqxGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->SetColCount(kColumns);
    ConnectGuarded(sg, &TVqxGrid::AnchorClicked, this,
                   [this](int, int, const QString &address) { sgAnchorClick(address); });
}

TPostalSearchForm::~TPostalSearchForm() = default;

// Called before the search, so the texts are remembered even when nothing is found.
void TPostalSearchForm::RememberTexts()
{
    RememberComboText(typedTexts(0), eMiasto);
    RememberComboText(typedTexts(1), eUlica);
}

// Warns when the typed address does not suit the kind of town: a town with codes per street but no
// street typed, or a street typed for a town with a single code. Otherwise the result is empty and
// lastLine is dropped. The texts stay plain here, since ShowHits does the escaping.
QString TPostalSearchForm::AddressWarning(const QString &lastLine) const
{
    const QString town = eMiasto->currentText().trimmed(), street = eUlica->currentText().trimmed();
    QString warning;
    if (IsCityWithStreets(town) && street.isEmpty())
        warning = QStringLiteral(u"Aby znaleźć właściwy kod pocztowy, podaj dokładniejszy adres, w tym nazwę ulicy.\r\n"
                                 u"25 miast w Polsce, w tym ") +
                  town + QStringLiteral(u", ma osobne kody pocztowe dla każdej z ulic.");
    else if (!IsCityWithStreets(town) && !street.isEmpty())
        warning = town + QStringLiteral(u" ma jeden kod pocztowy dla całej miejscowości.\r\n"
                                        u"Tylko 25 miast w Polsce ma osobne kody pocztowe dla każdej z ulic. ") +
                  town + QStringLiteral(u" nie znajduje się na tej liście.");
    if (!warning.isEmpty())
        warning += QStringLiteral("\r\n") + lastLine;
    return warning;
}

QString TPostalSearchForm::OneHitText() const
{
    // Reads the first hit without looking at the count, so it is meant for a search that returned
    // exactly one.
    auto *hit = dynamic_cast<TVqxCommonObject *>(m_hits->RawItem(0));
    if (!hit)
        return QString();
    QString text = hit->GetKrotkaNazwa();
    // The short name of a street or an office is preceded by that of its code, on a line of its
    // own. A hit that is itself a code needs no such line, and one without a code shows its own
    // name alone.
    if (!dynamic_cast<TKod2005 *>(hit))
        if (TKod2005 *kod = ownerCode(hit))
            text = kod->GetKrotkaNazwa() + QStringLiteral("\r\n") + text;
    return text;
}

void TPostalSearchForm::ShowHits(const QString &warning, const QString &info, int glyph, int hiddenColumnsMask)
{
    QString warningText = warning, infoText = info;
    // An empty base would make each search report that nothing was found and ask for more details.
    // The real cause therefore replaces the warning, and clearing the info hides its label.
    if (baseIsEmpty()) {
        warningText = QString::fromUtf16(kEmptyBase);
        infoText.clear();
    }
    sg->SetColCount(kColumns);
    FillGridFromList(sg, m_hits.get(), false, nullptr);
    const QStringList titles = {QStringLiteral("Lp."),     QStringLiteral("Kod"),           QStringLiteral(u"Miejscowość"),
                                QStringLiteral("Ulica"),   QStringLiteral("Powiat"),        QStringLiteral(u"Województwo"),
                                QStringLiteral(u"Urząd"),  QStringLiteral(u"Adres urzędu"), QStringLiteral("Wsie")};
    for (int col = 0; col < kColumns; ++col) {
        // The titles go into row 0 after the fill, so they stand whatever the fill has put there.
        sg->SetCell(0, col, titles.at(col));
        // Each bit hides the column of its number: a mask of 16 hides column 4, the county. The
        // other columns are unhidden explicitly, because an earlier display or cbClick may have
        // hidden them.
        if (hiddenColumnsMask & (1 << col))
            sg->HideColumn(col);
        else
            sg->UnhideColumn(col);
    }
    sg->SetWordWrap(true);
    FitGridColumns(sg, 2, true, true);
    // Escaping has to come before the line breaks are replaced, or the inserted break tags would
    // be escaped as well. It is needed because the warning repeats the town as the user typed it.
    lbWarning->SetCaption(EscapeMarkup(warningText).replace(QStringLiteral("\r\n"), QStringLiteral("<br>")));
    lbWarning->setVisible(!warningText.isEmpty());
    // The info of one hit is the record's own markup (its texts escaped).
    lbInfo->SetCaption(QString(infoText).replace(QStringLiteral("\r\n"), QStringLiteral("<br>")));
    lbInfo->SetGlyph(TVqxGlyphType(glyph));
    lbInfo->setVisible(!infoText.isEmpty());
}

// The typed town takes precedence over the selected row. With neither, or with a row that leads to
// no code, the result is empty and the map prompt opens blank.
QString TPostalSearchForm::MapTown() const
{
    const QString typed = eMiasto->currentText().trimmed();
    if (!typed.isEmpty())
        return typed;
    const TKod2005 *kod = ownerCode(GridSelectedObject(sg));
    return kod ? kod->Miasto : QString();
}

void TPostalSearchForm::ShowOnMap(bool routePlanner)
{
    TInputBoxRequest request;
    request.Caption = QStringLiteral("Szukaj na mapie");
    request.Prompt[0] = QStringLiteral(u"Wpisz nazwę miejscowości");
    request.Text[0] = MapTown();
    const TInputBoxResult answer = UiHooks().InputBox(request);
    if (!answer.OK)
        return;
    // The answer is used and not MapTown, because the user may have changed the proposed name in
    // the prompt.
    const QString town = PlainLettersText(answer.Text[0].trimmed());
    QUrlQuery query;
    if (routePlanner) {
        query.addQueryItem(QStringLiteral("strAddress"), QString());
        query.addQueryItem(QStringLiteral("strLocation"), town);
        query.addQueryItem(QStringLiteral("strCP"), QString());
        query.addQueryItem(QStringLiteral("strCountry"), QStringLiteral("000001743"));
    } else {
        query.addQueryItem(QStringLiteral("zoom"), QStringLiteral("6"));
        // QUrlQuery leaves a plus sign as it is, so a town of two words goes out joined by a plus.
        // In the planner's query the space is percent-encoded instead.
        query.addQueryItem(QStringLiteral("m"), QString(town).replace(QLatin1Char(' '), QLatin1Char('+')));
    }
    QUrl url(QString::fromLatin1(routePlanner ? kRoutePlanner : kMapService));
    url.setQuery(query);
    DesktopLauncher().OpenUrl(url.toString(QUrl::FullyEncoded));
}

// Handles the links inside the grid's cells. "PU:12" leads to item 12 of the whole code base, so
// the number is not a row of the grid nor a place in m_hits. Other prefixes, text that is not a
// number and items that are not codes are ignored.
void TPostalSearchForm::sgAnchorClick(const QString &address)
{
    if (!address.startsWith(QStringLiteral("PU:")))
        return;
    bool ok = false;
    const int number = address.mid(3).toInt(&ok);
    tVqxList *list = Kody2005List();
    auto *kod = ok ? dynamic_cast<TKod2005 *>(list->GetItem(number)) : nullptr;
    if (!kod)
        return;
    // The line breaks become break tags first, since in HTML a bare line break is only white
    // space. The split relies on HtmlToText giving them back as CR LF.
    QStringList lines = HtmlToText(QString(kod->OpisHtmlDoListy()).replace(QStringLiteral("\r\n"), QStringLiteral("<br>")))
                            .split(QStringLiteral("\r\n"));
    DialogSeam().ShowTextList(lines, HtmlToText(kod->GetKrotkaNazwa()), HtmlToText(kod->GetKrotkaNazwa()));
}

void TPostalSearchForm::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    // Fitted after the base class has handled the new size. The guard is there because Qt does not
    // support exceptions leaving an event handler.
    GuardedCall([this] { FitGridColumns(sg, 2, true, true); });
}

// ---- TeWyszukajKodPocztowy ---------------------------------------------------------------

TeWyszukajKodPocztowy::TeWyszukajKodPocztowy(QWidget *parent) : TPostalSearchForm(parent)
{
    setWindowTitle(QStringLiteral("Wyszukaj kod pocztowy"));
    auto *pGora = new TvqxPanel(this, alTop);
    pGora->setFixedHeight(32);
    auto label = [pGora](const QString &text) {
        auto *l = new QLabel(text, pGora);
        SetAlign(l, alLeft);
    };
    label(QStringLiteral(u"Miejscowość:"));
    // Created by the base class as a child of the form; the new parent takes over its ownership
    // and its place in the layout. The street and number fields are moved the same way.
    eMiasto->setParent(pGora);
    eMiasto->setFixedWidth(180);
    SetAlign(eMiasto, alLeft);
    label(QStringLiteral("Ulica:"));
    eUlica->setParent(pGora);
    eUlica->setFixedWidth(180);
    SetAlign(eUlica, alLeft);
    label(QStringLiteral("Numer:"));
    eNumer->setParent(pGora);
    eNumer->setFixedWidth(70);
    SetAlign(eNumer, alLeft);
    bSzukaj = new TvqxColorButton(pGora);
    bSzukaj->setObjectName(QStringLiteral("bSzukaj"));
    bSzukaj->SetCaptionGlyph(QStringLiteral("SZUKAJ"), b_Szukaj);
    SetAlign(bSzukaj, alLeft);
    bSzukaj->SetDefault(true);
    auto *pDol = new TvqxPanel(this, alBottom);
    pDol->setFixedHeight(32);
    bPokazViaMichelin = new TvqxColorButton(pDol);
    bPokazViaMichelin->setObjectName(QStringLiteral("bPokazViaMichelin"));
    bPokazViaMichelin->SetCaptionGlyph(QStringLiteral("Planer trasy"), b_None);
    SetAlign(bPokazViaMichelin, alLeft);
    bPokazPilotPL = new TvqxColorButton(pDol);
    bPokazPilotPL->setObjectName(QStringLiteral("bPokazPilotPL"));
    bPokazPilotPL->SetCaptionGlyph(QStringLiteral("Mapa"), b_None);
    SetAlign(bPokazPilotPL, alLeft);
    iStronaProgramu = new TvqxClickableLabel(pDol);
    iStronaProgramu->setObjectName(QStringLiteral("iStronaProgramu"));
    iStronaProgramu->SetGlyph(b_WWW);
    iStronaProgramu->setToolTip(QStringLiteral(u"Strona programu kodów pocztowych"));
    SetAlign(iStronaProgramu, alRight);
    bStronaProgramu = new TvqxColorButton(pDol);
    bStronaProgramu->setObjectName(QStringLiteral("bStronaProgramu"));
    bStronaProgramu->SetCaptionGlyph(QStringLiteral("Strona programu"), b_WWW_Open);
    SetAlign(bStronaProgramu, alRight);
    for (QWidget *w : {static_cast<QWidget *>(lbWarning), static_cast<QWidget *>(lbInfo)})
        SetAlign(w, alTop);
    SetAlign(sg, alClient);
    bSzukaj->SetOnClick([this] { bSzukajClick(); });
    bPokazViaMichelin->SetOnClick([this] { ShowOnMap(true); });
    bPokazPilotPL->SetOnClick([this] { ShowOnMap(false); });
    bStronaProgramu->SetOnClick([this] { bStronaProgramuClick(); });
    iStronaProgramu->SetOnClick([this] { iStronaProgramuClick(); });
}

void TeWyszukajKodPocztowy::bStronaProgramuClick()
{
    // The address is a setting: whatever it names, only a web page is
    // handed to the desktop.
    const QString address = DeploymentValue(TDeployment::PostalCodesSite);
    // Strict parsing rejects malformed text instead of repairing it. The checks below then demand
    // an http or https scheme, compared in lower case, and a host, so a file path or a bare host
    // name without a scheme ends in the error message.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        RaiseError(QStringLiteral(u"Adres strony programu kodów pocztowych „%1” (ustawienie %2 w sekcji [Serwery] "
                                  u"pliku ustawień programu) nie jest adresem strony http ani https.")
                       .arg(address, DeploymentKey(TDeployment::PostalCodesSite)));
    if (!OpenUrl(address))
        RaiseError(QStringLiteral(u"Nie udało się otworzyć strony %1 w przeglądarce.").arg(address));
}

void TeWyszukajKodPocztowy::bSzukajClick()
{
    const QString town = eMiasto->currentText().trimmed(), street = eUlica->currentText().trimmed();
    // This dialog insists on a town, while the full module accepts an empty one. The error comes
    // before anything is remembered or searched, so the earlier hits stay on display.
    if (town.isEmpty())
        RaiseError(QStringLiteral(u"Wpisz przynajmniej nazwę miasta!"));
    RememberTexts();
    TBusy busy;
    const QString warning = AddressWarning(QString::fromUtf16(kGeneralCode));
    // The four flags are, in the order the module's call shows, villages too, loose town, loose
    // street and best only. The two zeros leave county and voivodeship open.
    const int count = SearchPostalCodes(*m_hits, town, street, eNumer->value(), true, true, true, true, 0, 0);
    QString info;
    int glyph = 72;
    if (count == 0)
        info = QString::fromUtf16(kNoData) +
               QStringLiteral(u" Możliwe, że szukana miejscowość nie ma urzędu pocztowego. "
                              u"Sprawdź kod w najbliższym urzędzie pocztowym.");
    else if (count == 1)
        info = OneHitText() + QStringLiteral("\r\n") + QString::fromUtf16(kBestCode);
    else
        info = foundText(count);
    // The exclamation mark of the text for no hits selects 115. A single hit gets 89 for a town
    // with codes per street when a street was typed, 88 when it was not, and 87 for other towns;
    // several hits keep 72.
    if (info.contains(QLatin1Char('!')))
        glyph = 115;
    else if (count == 1)
        glyph = IsCityWithStreets(town) ? (street.isEmpty() ? 88 : 89) : 87;
    ShowHits(warning, info, glyph, 0);
}

// ---- TeModulPelnaBazaKodow -----------------------------------------------------------------

TeModulPelnaBazaKodow::TeModulPelnaBazaKodow(QWidget *parent) : TPostalSearchForm(parent)
{
    setWindowTitle(QStringLiteral(u"Baza kodów pocztowych"));
    auto *pLewy = new TvqxPanel(this, alLeft);
    pLewy->setFixedWidth(260);
    auto check = [](QWidget *parent, const char *name, const QString &caption, bool on) {
        auto *c = new QCheckBox(caption, parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        c->setFixedHeight(22);
        SetAlign(c, alTop);
        return c;
    };
    rbAdres = new QRadioButton(QStringLiteral("Szukaj wg adresu"), pLewy);
    rbAdres->setObjectName(QStringLiteral("rbAdres"));
    rbAdres->setChecked(true);
    SetAlign(rbAdres, alTop);
    rbKod = new QRadioButton(QStringLiteral("Szukaj wg kodu"), pLewy);
    rbKod->setObjectName(QStringLiteral("rbKod"));
    SetAlign(rbKod, alTop);
    pAdres = new TvqxPanel(pLewy, alTop);
    pAdres->setObjectName(QStringLiteral("pAdres"));
    pAdres->setFixedHeight(200);
    for (QWidget *w : {static_cast<QWidget *>(eMiasto), static_cast<QWidget *>(eUlica), static_cast<QWidget *>(eNumer)}) {
        w->setParent(pAdres);
        w->setFixedHeight(24);
        SetAlign(w, alTop);
    }
    eMiasto->lineEdit()->setPlaceholderText(QStringLiteral(u"Miejscowość"));
    eUlica->lineEdit()->setPlaceholderText(QStringLiteral("Ulica"));
    // Checked from the start, so the module's first search already asks for the best code only.
    cbTylkoNajlepszy = check(pAdres, "cbTylkoNajlepszy", QStringLiteral("Tylko najlepszy"), true);
    cbWsieTez = check(pAdres, "cbWsieTez", QStringLiteral(u"Także wsie"), false);
    cbLuzneMiasto = check(pAdres, "cbLuzneMiasto", QStringLiteral(u"Luźne dopasowanie miejscowości"), false);
    cbLuzneUlica = check(pAdres, "cbLuzneUlica", QStringLiteral(u"Luźne dopasowanie ulicy"), false);
    pKod = new TvqxPanel(pLewy, alTop);
    pKod->setObjectName(QStringLiteral("pKod"));
    pKod->setFixedHeight(30);
    eKod = new TvqxLuCombo(pKod);
    eKod->setObjectName(QStringLiteral("eKod"));
    eKod->setEditable(true);
    SetAlign(eKod, alTop);
    pPowiat = new TvqxPanel(pLewy, alTop);
    pPowiat->setObjectName(QStringLiteral("pPowiat"));
    pPowiat->setFixedHeight(30);
    cbPowiat = new QComboBox(pPowiat);
    cbPowiat->setObjectName(QStringLiteral("cbPowiat"));
    SetAlign(cbPowiat, alTop);
    TStringsWithObjects counties;
    FillCountyList(counties, true);
    // The object field carries a number and not a pointer, so it must not be dereferenced or
    // deleted. bSzukajClick reads it back: a positive value is a county, a negative one a
    // voivodeship with its sign turned.
    for (const TStringWithObject &entry : std::as_const(counties))
        cbPowiat->addItem(entry.Text, QVariant::fromValue(qintptr(reinterpret_cast<qintptr>(entry.Object))));
    cbPokazPowiat = check(pLewy, "cbPokazPowiat", QStringLiteral(u"Pokaż powiat"), true);
    cbWojewodztwo = check(pLewy, "cbWojewodztwo", QStringLiteral(u"Pokaż województwo"), true);
    cbUrzad = check(pLewy, "cbUrzad", QStringLiteral(u"Pokaż urząd pocztowy"), true);
    cbAdresUrzedu = check(pLewy, "cbAdresUrzedu", QStringLiteral(u"Pokaż adres urzędu"), false);
    bSzukaj = new TvqxColorButton(pLewy);
    bSzukaj->setObjectName(QStringLiteral("bSzukaj"));
    bSzukaj->SetCaptionGlyph(QStringLiteral("SZUKAJ"), b_Szukaj);
    bSzukaj->setFixedHeight(30);
    SetAlign(bSzukaj, alTop);
    bSzukaj->SetDefault(true);
    for (QWidget *w : {static_cast<QWidget *>(lbWarning), static_cast<QWidget *>(lbInfo)})
        SetAlign(w, alTop);
    SetAlign(sg, alClient);
    iLogo = new TvqxClickableLabel(pLewy);
    iLogo->setObjectName(QStringLiteral("iLogo"));
    iLogo->SetGlyph(b_VQX_Big);
    iLogo->SetAlignment(Qt::AlignCenter);
    iLogo->setToolTip(QStringLiteral(u"kliknij dwukrotnie, aby ukryć"));
    iLogo->setFixedHeight(64);
    SetAlign(iLogo, alBottom);
    connect(iLogo, &TvqxClickableLabel::DoubleClicked, this, [this] { GuardedCall([this] { iLogoDblClick(); }); });

    auto *pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    sg->SetPopupMenu(pm);
    // The handler is captured by value, because the parameter is gone by the time the menu entry
    // is used.
    auto item = [this, pm](const char *name, const QString &caption, std::function<void()> click) {
        QAction *action = pm->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        ConnectGuarded(action, &QAction::triggered, this, [click] { click(); });
    };
    // The two radio buttons share a parent and so exclude each other; checking one is enough to
    // uncheck the other.
    item("Przecztrybszukania1", QStringLiteral(u"Przełącz tryb szukania"), [this] {
        (rbAdres->isChecked() ? rbKod : rbAdres)->setChecked(true);
        rbClick();
    });
    item("Znajdkodpocztowywgadresu1", QStringLiteral(u"Znajdź kod pocztowy wg adresu..."),
         [] { ShowWyszukajKodPocztowy(); });
    item("bZapiszTXT", QStringLiteral("Zapisz jako tekst..."), [this] { bZapiszTXTClick(); });
    item("bZapiszWWW", QStringLiteral("Zapisz jako stronę WWW..."), [this] { bZapiszWWWClick(); });
    item("bDrukujWykaz", QStringLiteral("Drukuj wykaz"), [this] { bDrukujWykazClick(); });
    item("Szukajwviamichelincom1", QStringLiteral("Szukaj w planerze trasy..."), [this] { ShowOnMap(true); });
    item("Szukajwpilotpl1", QStringLiteral("Szukaj na mapie..."), [this] { ShowOnMap(false); });

    bSzukaj->SetOnClick([this] { bSzukajClick(); });
    // Listening to one radio button suffices: as they exclude each other, each switch of the mode
    // toggles rbAdres too.
    ConnectGuarded(rbAdres, &QRadioButton::toggled, this, [this] { rbClick(); });
    // These boxes change the visible columns at once without a new search. The one for villages
    // also enters the search itself, which takes effect at the next press of the search button.
    for (QCheckBox *c : {cbPokazPowiat, cbWojewodztwo, cbUrzad, cbAdresUrzedu, cbWsieTez})
        ConnectGuarded(c, &QCheckBox::toggled, this, [this] { cbClick(); });
}

void TeModulPelnaBazaKodow::showEvent(QShowEvent *event)
{
    TPostalSearchForm::showEvent(event);
    if (m_shown)
        return;
    // Set before the work starts, so the opening search runs at the first show only and is not
    // repeated if it fails.
    m_shown = true;
    GuardedCall([this] {
        pPowiat->show();
        rbClick();
        bSzukajClick();
        cbClick();
    });
}

// Nothing stores this, so the logo is back in a newly created form.
void TeModulPelnaBazaKodow::iLogoDblClick() { iLogo->hide(); }

void TeModulPelnaBazaKodow::rbClick()
{
    pAdres->setVisible(rbAdres->isChecked());
    pKod->setVisible(rbKod->isChecked());
}

void TeModulPelnaBazaKodow::cbClick()
{
    // The office address needs both boxes: with cbUrzad off, columns 6 and 7 are hidden even if
    // cbAdresUrzedu is checked. Columns 0 to 3 are not listed and stay visible.
    const std::pair<int, bool> columns[] = {{4, cbPokazPowiat->isChecked()},
                                            {5, cbWojewodztwo->isChecked()},
                                            {6, cbUrzad->isChecked()},
                                            {7, cbUrzad->isChecked() && cbAdresUrzedu->isChecked()},
                                            {8, cbWsieTez->isChecked()}};
    for (const auto &[col, shown] : columns)
        shown ? sg->UnhideColumn(col) : sg->HideColumn(col);
    FitGridColumns(sg, 2, true, true);
}

void TeModulPelnaBazaKodow::bSzukajClick()
{
    TBusy busy;
    QString warning, info;
    int count = 0;
    const bool best = cbTylkoNajlepszy->isChecked();
    const QString town = eMiasto->currentText().trimmed(), street = eUlica->currentText().trimmed();
    // Searching by code uses neither the address fields nor the options for villages, loose
    // matching, best code or county. It sets no warning and no info, so both labels are hidden
    // unless the base is empty.
    if (rbKod->isChecked()) {
        const QString code = eKod->currentText().trimmed();
        UiHooks().ShowProgress(1, 3, QStringLiteral("Wyszukuję ") + code);
        count = FindKodyByPrefix(*m_hits, code);
    } else {
        RememberTexts();
        UiHooks().ShowProgress(1, 3, QStringLiteral("Wyszukuję ") + town);
        // The warning names the town, so it is left out when none was typed. The search still runs
        // then, with the street and the county as they stand.
        if (!town.isEmpty())
            warning = AddressWarning(
                best ? QString::fromUtf16(kGeneralCode)
                     : QStringLiteral(u"Program pokaże wszystkie kody pocztowe dla danej miejscowości. "
                                      u"Do adresowania wybierz ten najbardziej okrągły - zakończony na 00, 0 lub 1."));
        // The first entry and a missing selection both mean no restriction. An entry holding -7
        // gives voivodeship 7 and county 0; one holding 123 gives county 123 together with the
        // voivodeship that CountyVoivodeship finds for it.
        const qintptr chosen = cbPowiat->currentIndex() > 0 ? cbPowiat->currentData().value<qintptr>() : 0;
        const int voivodeship = chosen < 0 ? int(-chosen) : (chosen > 0 ? CountyVoivodeship(int(chosen)) : 0);
        const int county = chosen > 0 ? int(chosen) : 0;
        count = SearchPostalCodes(*m_hits, town, street, eNumer->value(), cbWsieTez->isChecked(),
                                  cbLuzneMiasto->isChecked(), cbLuzneUlica->isChecked(), best, county, voivodeship);
        // With no town and no hits this is a prompt and not a failure; its text has no exclamation
        // mark, so the glyph stays 72. This is also what the opening search shows when it finds
        // nothing.
        if (count == 0 && town.isEmpty()) {
            info = QString::fromUtf16(kTypeTown);
        } else if (count == 0) {
            info = QString::fromUtf16(kNoData);
            // At most one of the two hints appears, since they need opposite answers from
            // IsCityWithStreets. Each is given only while its loose option is off, and the one for
            // streets also only when all codes are wanted.
            if (!cbLuzneMiasto->isChecked() && !IsCityWithStreets(town))
                info += QStringLiteral(u"\r\nUżyj opcji luźnego dopasowania, aby znaleźć miasta podobne do wpisanej nazwy.");
            if (IsCityWithStreets(town) && !cbLuzneUlica->isChecked() && !best)
                info += QStringLiteral(u"\r\nUżyj opcji luźnego dopasowania, aby znaleźć ulice o podobnej nazwie.");
        } else if (count == 1) {
            info = OneHitText();
            // With the option off, the single hit was not picked as the best of several, so the
            // remark about the best code would not fit.
            if (best)
                info += QStringLiteral("\r\n") + QString::fromUtf16(kBestCode);
        } else {
            info = foundText(count);
            if (!best)
                info += QStringLiteral(u"\r\nUżyj opcji TYLKO NAJLEPSZY, aby program automatycznie wyszukał najlepszy "
                                       u"kod pocztowy dla tej miejscowości.");
        }
    }
    UiHooks().ShowProgress(3, 3, QStringLiteral("Znalezionych danych: ") + QString::number(count));
    int glyph = 72;
    // As in the small dialog, except that the glyphs for a single hit also require the best-code
    // option and a search by address. A single hit found by code keeps 72.
    if (info.contains(QLatin1Char('!')))
        glyph = 115;
    else if (best && count == 1 && rbAdres->isChecked())
        glyph = IsCityWithStreets(town) ? (street.isEmpty() ? 88 : 89) : 87;
    ShowHits(warning, info, glyph, 0);
    UiHooks().ClearProgress();
    // Has to come after ShowHits, which was given mask 0 and has unhidden all nine columns; this
    // hides again those whose boxes are off.
    cbClick();
}

// Like the web page and the printout below, this works on the grid, so it covers the hits of the
// last search and not the whole base.
void TeModulPelnaBazaKodow::bZapiszTXTClick() { ExportGridToTxt(sg); }

void TeModulPelnaBazaKodow::bZapiszWWWClick()
{
    ExportGridToHtml(sg, QStringLiteral(u"Wykaz kodów pocztowych"), QString());
}

void TeModulPelnaBazaKodow::bDrukujWykazClick() { PrintGrid(sg, QStringLiteral(u"Wykaz kodów pocztowych"), QString(), false); }

void ShowWyszukajKodPocztowy()
{
    // Each call builds a new form, so no hits carry over from an earlier one; the typed texts do,
    // through the shared lists. The modal result is ignored because the dialog returns nothing to
    // its caller.
    std::unique_ptr<TeWyszukajKodPocztowy> form(CreateForm<TeWyszukajKodPocztowy>());
    form->ShowModal();
}

// Makes the forms reachable from the rest of the program: the module under 205, the dialog under
// 25 among the new documents. The shell command opens the same dialog as the module's popup menu.
// It must run before any of these entries is used.
void RegisterPostalCodeForms()
{
    RegisterModuleForm(205, FormClassOf<TeModulPelnaBazaKodow>());
    RegisterNewDocumentForm(25, FormClassOf<TeWyszukajKodPocztowy>());
    ShellCommands().FindPostalCode.Register([] { ShowWyszukajKodPocztowy(); });
}
