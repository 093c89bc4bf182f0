/*
 * Prints a single envelope from a form that chooses the printer, the paper and the notes, and
 * registers the envelope and address-label entry points for the shell. The form works on the
 * application's current printer: choosing another one switches it at once and refills the paper
 * list, and the destructor switches back. Printing reads the party from the contractor panel, sets
 * paper and orientation for one printout, and hands four pieces of markup to PrintEnvelope. The
 * post book is called after the engine has reported the envelope as printed.
 */
#include "contacts/DrukowanieKopert.h"

#include "core/Dane.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "app/AppServices.h"
#include "contacts/ContactsParts.h"
#include "documents/PanelKontrahent.h"
#include "contacts/NalepkiAdresowe.h"
#include "app/PrintEngine.h"
#include "app/NewDocRegistry.h"
#include "app/PrintMarkup.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <memory>
#include <vector>

#include <cmath>

namespace {

// The envelope sizes offered by the PDF printer (a CUPS printer offers its own).
const QPageSize::PageSizeId kEnvelopeSizes[] = {QPageSize::EnvelopeDL, QPageSize::EnvelopeC5, QPageSize::EnvelopeC6,
                                                QPageSize::EnvelopeC4, QPageSize::EnvelopeB5, QPageSize::A4};

// The paper combo shows this list, and its index later picks from a fresh call, so both calls must
// give the same sizes in the same order. The fixed sizes also serve a printer that reports none,
// which keeps the result from being empty; index 0 is then the DL envelope.
QList<QPageSize> paperSizes()
{
    QList<QPageSize> sizes;
    if (!CurrentPrinterIsPdf())
        sizes = QPrinterInfo(CurrentPrinter()).supportedPageSizes();
    if (sizes.isEmpty())
        for (QPageSize::PageSizeId id : kEnvelopeSizes)
            sizes.append(QPageSize(id));
    return sizes;
}

// Paper size, bin and orientation of the current printer, put back when the
// object ends.
class TPaperState {
public:
    // Reads the settings at construction, so the object has to exist before the first change to
    // the printer.
    TPaperState()
        : m_size(CurrentPrinter().pageLayout().pageSize())
        , m_source(CurrentPrinter().paperSource())
        , m_landscape(PrinterLandscape())
    {
    }
    // Runs on a normal exit and on an exception alike, so the next document does not inherit the
    // envelope's paper.
    ~TPaperState()
    {
        CurrentPrinter().setPageSize(m_size);
        CurrentPrinter().setPaperSource(m_source);
        SetPrinterLandscape(m_landscape);
    }
    // A copy would put the settings back a second time, at a moment of its own.
    TPaperState(const TPaperState &) = delete;
    TPaperState &operator=(const TPaperState &) = delete;

private:
    QPageSize m_size;
    QPrinter::PaperSource m_source;
    bool m_landscape;
};

// The paper bins of the current printer. Qt names no bins of CUPS printers
// (nor of the PDF printer), so the bin row stays hidden there.
QList<QPrinter::PaperSource> printerBins() { return {}; }

QComboBox *combo(QWidget *parent, const char *name, bool editable = false)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    return c;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text, bool on)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    return c;
}

// Offers the notes of a dictionary without choosing one. While the service is not registered the
// list stays empty, but a note can still be typed.
void fillNotes(QComboBox *combo, const QString &dictionary)
{
    try {
        if (Services().TextListEntries.IsRegistered())
            combo->addItems(Services().TextListEntries(dictionary));
    } catch (const std::exception &) {
        // an unreadable dictionary leaves the combo empty
    }
    // Filling an empty combo selects its first entry; without this reset that note would be
    // printed although nobody chose it.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

} // namespace

// Both openers of the form call this before creating it, because the constructor already reads the
// printer list and makes one of its entries current.
void CheckPrinterInstalled()
{
    if (PrinterNames().isEmpty())
        RaiseError(QStringLiteral(u"Nie masz w systemie zainstalowanej żadnej drukarki!\r\nZainstaluj sterownik "
                                  u"jakiejś drukarki, aby móc drukować."));
}

TeDrukowanieKopert::TeDrukowanieKopert(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral("Drukowanie koperty"));
    resize(760, 440);
    new TDockLayout(this);
    auto *pPrawy = new TvqxPanel(this, alRight);
    pPrawy->setObjectName(QStringLiteral("pPrawy"));
    pPrawy->setFixedWidth(330);
    pLewy = new TvqxPanel(this, alClient);
    pLewy->setObjectName(QStringLiteral("pLewy"));

    auto *content = new QWidget(pPrawy);
    SetAlign(content, alClient);
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(8, 8, 8, 8);
    cbDrukarka = combo(content, "cbDrukarka");
    cbKopertyDrukarki = combo(content, "cbKopertyDrukarki");
    cbKopertyBin = combo(content, "cbKopertyBin");
    lbKopertyBin = new QLabel(QStringLiteral("Podajnik:"), content);
    lbKopertyBin->setObjectName(QStringLiteral("lbKopertyBin"));
    cbKopertyOrientation = combo(content, "cbKopertyOrientation");
    cbKopertyOrientation->addItems({QStringLiteral("pionowo"), QStringLiteral("poziomo")});
    // bDrukujKoperteClick reads index 1 as landscape, so the order of the two entries matters.
    cbKopertyOrientation->setCurrentIndex(1);
    eDopisekLewyRog = combo(content, "eDopisekLewyRog", true);
    mPrawy = combo(content, "mPrawy", true);
    cbDrukujDAneNadawcy = check(content, "cbDrukujDAneNadawcy", QStringLiteral("Drukuj dane nadawcy"), true);
    cbMiastoWielkimi = check(content, "cbMiastoWielkimi", QStringLiteral(u"Miejscowość wielkimi literami"), false);
    cbZwrotna = check(content, "cbZwrotna", QStringLiteral("Koperta zwrotna"), false);
    cbDodajDoZbiorowki = check(content, "cbDodajDoZbiorowki", QStringLiteral(u"Dodaj do książki nadawczej"), false);
    bDrukuj = new QPushButton(QStringLiteral("Drukuj"), content);
    bDrukuj->setObjectName(QStringLiteral("bDrukuj"));
    bDrukuj->setDefault(true);
    bZamknij = new QPushButton(QStringLiteral("Zamknij"), content);
    bZamknij->setObjectName(QStringLiteral("bZamknij"));
    SetButtonModalResult(bZamknij, mrCancel);
    SetCancelButton(bZamknij);

    // The row number moves on with the last widget of a row: a short caption shares its row with
    // the control, a long one takes a whole row across both columns.
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("Drukarka:"), content), r, 0);
    grid->addWidget(cbDrukarka, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Koperta:"), content), r, 0);
    grid->addWidget(cbKopertyDrukarki, r++, 1);
    grid->addWidget(lbKopertyBin, r, 0);
    grid->addWidget(cbKopertyBin, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Orientacja:"), content), r, 0);
    grid->addWidget(cbKopertyOrientation, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral(u"Dopisek w lewym dolnym rogu:"), content), r++, 0, 1, 2);
    grid->addWidget(eDopisekLewyRog, r++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral(u"Dopisek w prawym górnym rogu:"), content), r++, 0, 1, 2);
    grid->addWidget(mPrawy, r++, 0, 1, 2);
    for (QCheckBox *c : {cbDrukujDAneNadawcy, cbMiastoWielkimi, cbZwrotna, cbDodajDoZbiorowki})
        grid->addWidget(c, r++, 0, 1, 2);
    grid->setRowStretch(r++, 1);
    grid->addWidget(bDrukuj, r, 0);
    grid->addWidget(bZamknij, r, 1);
    grid->setColumnStretch(1, 1);

    // FormCreate.
    PanelKontrahentCreate(pLewy, 3, false);
    // Remembered before cbDrukarkaChange can switch printers; the destructor sets this one again.
    m_printer = CurrentPrinterName();
    cbDrukarka->addItems(PrinterNames());
    // findText gives -1 for a printer that is not in the list; max turns that into 0, and the
    // first printer becomes current in the next call.
    cbDrukarka->setCurrentIndex(std::max(0, int(cbDrukarka->findText(m_printer))));
    // Called once by hand, as the signal is connected only afterwards. Connected earlier, filling
    // the combo would already run the handler, before the right entry is chosen.
    cbDrukarkaChange();
    ConnectGuarded(cbDrukarka, &QComboBox::currentIndexChanged, this, [this] { cbDrukarkaChange(); });
    ConnectGuarded(bDrukuj, &QPushButton::clicked, this, [this] { bDrukujKoperteClick(); });
    fillNotes(eDopisekLewyRog, QStringLiteral("Poczta-Dopisek-Lewy Gorny Rog Koperty.dat"));
    fillNotes(mPrawy, QStringLiteral("Poczta-Dopisek-Prawy Dolny Rog Koperty.dat"));
}

// The form's choice of printer lasts as long as the form, however it was closed.
TeDrukowanieKopert::~TeDrukowanieKopert() { SetCurrentPrinter(m_printer); }

// Makes the chosen printer current and rebuilds the paper and bin lists. The switch has to come
// first, since the current size, the list of sizes and the paper source are then read from the
// current printer.
void TeDrukowanieKopert::cbDrukarkaChange()
{
    UiHooks().SetBusyCursor();
    SetCurrentPrinter(cbDrukarka->currentText());
    const QPageSize current = CurrentPrinter().pageLayout().pageSize();
    cbKopertyDrukarki->clear();
    m_paperIndex = -1;
    const QList<QPageSize> sizes = paperSizes();
    // Sizes are compared by their dimensions and not by name; among several equivalent ones the
    // last wins. Without a match entry 0 is taken.
    for (int i = 0; i < sizes.size(); ++i) {
        cbKopertyDrukarki->addItem(sizes.at(i).name());
        if (sizes.at(i).isEquivalentTo(current))
            m_paperIndex = i;
    }
    if (m_paperIndex < 0)
        m_paperIndex = 0;
    cbKopertyDrukarki->setCurrentIndex(m_paperIndex);
    cbKopertyBin->clear();
    m_binIndex = -1;
    // An empty list leaves the bin index at -1 and hides the combo with its label; printing then
    // leaves the paper source alone.
    const QList<QPrinter::PaperSource> bins =
        printerBins();
    for (int i = 0; i < bins.size(); ++i) {
        cbKopertyBin->addItem(QStringLiteral("Podajnik %1").arg(i + 1));
        if (bins.at(i) == CurrentPrinter().paperSource())
            m_binIndex = i;
    }
    cbKopertyBin->setCurrentIndex(m_binIndex);
    cbKopertyBin->setVisible(!bins.isEmpty());
    lbKopertyBin->setVisible(!bins.isEmpty());
    UiHooks().RestoreCursor();
}

// All four texts are taken as markup, so the caller must escape plain text such as the notes. True
// means that the envelope was drawn and the document ended; whether it was really printed is told
// by PrintState.
bool TeDrukowanieKopert::PrintEnvelope(const QString &recipient, const QString &sender, const QString &bottomLeft,
                                       const QString &topRight)
{
    TOpenPrintout open;
    if (!BeginPrintDocument(nullptr, TPrintKind::Koperta, QStringLiteral("Koperta")))
        return false;
    // Set only after the engine has agreed to begin, so the early return has no cursor to restore.
    UiHooks().SetBusyCursor();
    const TPrintState &s = PrintState();
    const TDeviceRect &page = s.TextRect;
    // The text area is halved both ways in device units: with Left 100 and Right 2500 the vertical
    // cut lies at 1300.
    const int midX = (page.Left + page.Right) / 2, midY = (page.Top + page.Bottom) / 2;
    TOpcje &o = Opcje();
    int senderTop = page.Top;
    if (o.DrukujLogoFirmy && o.LogoNaKopertach && !o.LogoFirmy.isEmpty() && QFileInfo::exists(o.LogoFirmy)) {
        // A scale outside 10 to 1000 percent falls back to 100, and the corrected value stays in
        // the options.
        if (o.SkalujLogo < 10 || o.SkalujLogo > 1000)
            o.SkalujLogo = 100;
        const QImage logo(o.LogoFirmy);
        if (!logo.isNull() && PrintCanvas()) {
            // The logo counts as a 96 dpi picture and is brought to the printer's resolution, each
            // axis on its own. At 600 dpi and 100 percent a logo 200 pixels wide becomes 200 * 600
            // / 96 = 1250 dots; adding 0.5 before floor rounds to the nearest dot.
            const int w = int(std::floor(logo.width() * double(s.DpiX) / 96 * o.SkalujLogo / 100 + 0.5));
            const int h = int(std::floor(logo.height() * double(s.DpiY) / 96 * o.SkalujLogo / 100 + 0.5));
            PrintCanvas()->drawImage(QRect(page.Left, page.Top, w, h), logo);
            // The sender's address starts under the logo; where no logo is drawn it starts at the
            // top edge.
            senderTop = page.Top + h;
        }
    }
    QSize size;
    DrawMarkupInRect(bottomLeft, {page.Left, midY, midX, page.Bottom}, &o.TextFont, -1, 0, size);
    DrawMarkupInRect(QStringLiteral("<p align=\"alRight\">") + topRight, {midX, page.Top, page.Right, midY},
                     &o.TextFont, -1, 2, size);
    DrawMarkupInRect(sender, {page.Left, senderTop, midX, midY}, &o.OkienkoFont, -1, 0, size);
    DrawMarkupInRect(recipient, {midX, midY, page.Right, page.Bottom}, &o.KopertaFont, -1, 2, size);
    EndPrintDocument();
    UiHooks().RestoreCursor();
    return true;
}

// A printout that did not take place leaves the form open with its settings, ready for another
// try.
void TeDrukowanieKopert::bDrukujKoperteClick()
{
    // No letter without its post-book entry: the post book must be there.
    if (cbDodajDoZbiorowki->isChecked() && !ContactsServices().AddToPostBook.IsRegistered())
        RaiseServiceUnavailable(ContactsServices().AddToPostBook.Description());
    ReadPrinterMetrics();
    tVqxItem *firm = GetOrCreateCurrentUser();
    bool printed = false;
    // Declared outside the block because the post book needs it after the printer settings are
    // back.
    TDane recipient;
    {
        // The block ends right after the printout, so the paper is restored before the post book
        // is called.
        TPaperState restore;
        const QList<QPrinter::PaperSource> bins =
            printerBins();
        if (cbKopertyBin->currentIndex() >= 0 && cbKopertyBin->currentIndex() < bins.size())
            CurrentPrinter().setPaperSource(bins.at(cbKopertyBin->currentIndex()));
        SetPrinterLandscape(cbKopertyOrientation->currentIndex() == 1);
        const QList<QPageSize> sizes = paperSizes();
        if (cbKopertyDrukarki->currentIndex() >= 0 && cbKopertyDrukarki->currentIndex() < sizes.size())
            CurrentPrinter().setPageSize(sizes.at(cbKopertyDrukarki->currentIndex()));
        QString sender;
        if (cbDrukujDAneNadawcy->isChecked() && firm)
            sender = DaneAddressBlockHtmlEx(firm->Dane, false);
        PanelKontrahentGetDane(recipient);
        // The capitals go into a copy: the post book gets the town as the panel gave it.
        TDane shown = recipient;
        if (cbMiastoWielkimi->isChecked()) {
            shown.Miasto = UpperText(shown.Miasto);
            shown.MiastoWysylki = UpperText(shown.MiastoWysylki);
        }
        QString to = DaneAddressBlockHtml(shown);
        // On a return envelope the party and the own firm change places. The capitals were applied
        // before, so they stay with the party.
        if (cbZwrotna->isChecked())
            std::swap(to, sender);
        printed = PrintEnvelope(to, sender, EscapeMarkup(eDopisekLewyRog->currentText()),
                                EscapeMarkup(mPrawy->currentText())) &&
                  PrintState().Printed;
    }
    if (!printed)
        return;
    // Set before the post book is called: the envelope is printed by now, so the form answers OK
    // whatever becomes of the entry.
    SetModalResult(mrOk);
    if (cbDodajDoZbiorowki->isChecked())
        ContactsServices().AddToPostBook(recipient);
}

bool ShowEnvelopeForm()
{
    CheckPrinterInstalled();
    std::unique_ptr<TeDrukowanieKopert> form(CreateForm<TeDrukowanieKopert>());
    return form->ShowModal() == mrOk;
}

// The party goes in after the form is created: the panel function names no panel, and the form's
// constructor is what sets one up.
bool ShowEnvelopeFormFor(const TDane &dane)
{
    CheckPrinterInstalled();
    std::unique_ptr<TeDrukowanieKopert> form(CreateForm<TeDrukowanieKopert>());
    PanelKontrahentSetDane(dane);
    return form->ShowModal() == mrOk;
}

void RegisterPostalPrintouts()
{
    // A null party opens the empty form; the form's answer is dropped, since this service returns
    // nothing.
    AppServices().ShowEnvelopeForm.Register([](const TDane *dane) {
        if (dane)
            ShowEnvelopeFormFor(*dane);
        else
            ShowEnvelopeForm();
    });
    RegisterNewDocumentForm(24, FormClassOf<TeDrukowanieKopert>());
    RegisterNewDocumentForm(42, FormClassOf<TeDrukowanieNalepekAdresowycH>());
    AppServices().ShowAddressLabelsFor.Register([](const QList<TDane> &parties) {
        // The wizard reads parties from party items: temporary ones, freed
        // however the wizard ends.
        std::vector<std::unique_ptr<tVqxItem>> items;
        // The strings carry bare pointers, while the vector above stays the owner until the wizard
        // returns. The items themselves are on the heap, so the pointers remain good while the
        // vector grows.
        TStringsWithObjects strings;
        for (const TDane &dane : parties) {
            items.push_back(std::make_unique<tVqxItem>());
            items.back()->Dane = dane;
            strings.append({DaneDisplayName(dane), items.back().get()});
        }
        ShowAddressLabelsForm(nullptr, &strings, 0);
    });
}
