/*
 * Lets the user write and print a letter or an address page in a modal form. The Show functions go
 * through RunLetterForm, which checks for a printer, makes the form, hands over the party and
 * waits for the result. The shared base form builds the controls, loads and saves the text and
 * does the printing; the two derived forms supply the heading, and the address page also alters
 * the recipient and adds a line above the address. A successful printout closes the form with mrOk
 * and, if ticked, enters the recipient in the post book. RegisterLetterForms offers both forms to
 * the rest of the program.
 */
#include "contacts/LetterForms.h"

#include "core/Cp1250.h"
#include "core/Dane.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "app/AppServices.h"
#include "contacts/ContactsParts.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "documents/PanelKontrahent.h"
#include "documents/LetterPrint.h"
#include "app/PrintEngine.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/WaitCursor.h"
#include "platform/AtomicFile.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString LetterFileTitle = QStringLiteral(u"Treść listu");
const QString LetterFileName = QStringLiteral("list.txt");
// Captions and masks alternate, separated by '|': two pairs here.
const QString LetterFileFilter = QStringLiteral("Pliki tekstowe TXT|*.txt|Inne pliki|*.*");

// The printer, its orientation, paper and bin as they were; put back
// whatever the printout did.
class TPrinterSetupBack {
public:
    TPrinterSetupBack()
        : m_name(CurrentPrinterName()), m_landscape(PrinterLandscape()),
          m_pageSize(CurrentPrinter().pageLayout().pageSize()), m_source(CurrentPrinter().paperSource())
    {
    }
    // The printer is switched back first, because CurrentPrinter() is read afterwards and the
    // paper, bin and orientation must land on the restored one. As a destructor it runs on early
    // returns and exceptions too.
    ~TPrinterSetupBack()
    {
        if (CurrentPrinterName() != m_name)
            SetCurrentPrinter(m_name);
        QPrinter &printer = CurrentPrinter();
        printer.setPageSize(m_pageSize);
        printer.setPaperSource(m_source);
        SetPrinterLandscape(m_landscape);
    }
    // A copy would restore the settings a second time, at a moment nobody expects.
    TPrinterSetupBack(const TPrinterSetupBack &) = delete;
    TPrinterSetupBack &operator=(const TPrinterSetupBack &) = delete;

private:
    QString m_name;
    bool m_landscape;
    QPageSize m_pageSize;
    QPrinter::PaperSource m_source;
};

QCheckBox *NewCheckBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The form made (hourglass meanwhile), given the party when there is one,
// run modally; true on OK. Stops before anything when no printer is there.
template <class T> bool RunLetterForm(const TDane *dane)
{
    // RaiseError must not return here, or the form would open with no printer to print on.
    if (PrinterNames().isEmpty())
        RaiseError(QStringLiteral(u"Nie masz w systemie zainstalowanej żadnej drukarki!\r\n"
                                  u"Zainstaluj sterownik jakiejś drukarki, aby móc drukować."));
    std::unique_ptr<T> form;
    SetWaitCursor();
    try {
        form.reset(CreateForm<T>());
    } catch (...) {
        // An exception while the form is being built must not leave the hourglass on, so the
        // cursor is restored before it is passed on.
        RestoreDefaultCursor();
        throw;
    }
    // The cursor goes back to normal before the form is shown, otherwise the user would work in it
    // under an hourglass.
    RestoreDefaultCursor();
    if (dane)
        form->SetDane(*dane);
    return form->ShowModal() == mrOk;
}

} // namespace

TeLetterFormBase::TeLetterFormBase(QWidget *parent) : TVqxForm(parent)
{
    resize(940, 560);
    pDolny = new TvqxPanel(this, alBottom);
    pDolny->setObjectName(QStringLiteral("pDolny"));
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph) {
        auto *b = new TvqxColorButton(pDolny);
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaptionGlyph(caption, glyph);
        // Clicking a button doesn't close the form by itself. The handlers set the result, so a
        // failed or abandoned printout leaves the form open with its text.
        b->SetModalResult(mrNone);
        SetAlign(b, alRight);
        return b;
    };
    bZamknij = button("bZamknij", QStringLiteral("&Zamknij"), b_Anuluj);
    bZamknij->SetCancel(true);
    bZamknij->SetOnClick([this] { SetModalResult(mrCancel); });
    bDrukuj = button("bDrukuj", QStringLiteral("&Drukuj"), b_Drukuj);
    bDrukuj->SetOnClick([this] { bDrukujClick(); });
    // The panel follows the button's own preferred height plus 8 pixels, so a button of 26 gives a
    // panel of 34.
    pDolny->setFixedHeight(bDrukuj->sizeHint().height() + 8);

    pLewy = new TvqxPanel(this, alLeft);
    pLewy->setObjectName(QStringLiteral("pLewy"));
    pLewy->setMinimumWidth(380);
    pSrodek = new QWidget(this);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(pSrodek, alClient);
    auto *layout = new QVBoxLayout(pSrodek);

    auto *caption = new QLabel(QStringLiteral(u"Treść:"), pSrodek);
    layout->addWidget(caption);
    mList = new QPlainTextEdit(pSrodek);
    mList->setObjectName(QStringLiteral("mList"));
    // The text is edited in the font set in the options for printed text.
    mList->setFont(QFontFromPrintFont(Opcje().TextFont));
    // Turns off the standard edit menu, so that a right click emits the signal which opens pmList.
    mList->setContextMenuPolicy(Qt::CustomContextMenu);
    pmList = new QMenu(this);
    pmList->setObjectName(QStringLiteral("pmList"));
    QAction *read = pmList->addAction(QStringLiteral(u"Odczytaj treść listu z pliku..."));
    read->setObjectName(QStringLiteral("Odczytajtrelistuzpliku1"));
    // The file handlers report failures by raising errors, and Qt doesn't support exceptions
    // leaving a slot, hence the guarded call.
    connect(read, &QAction::triggered, this, [this] { GuardedCall([this] { Odczytajtrelistuzpliku1Click(); }); });
    QAction *save = pmList->addAction(QStringLiteral(u"Zapisz treść listu do pliku..."));
    save->setObjectName(QStringLiteral("Zapisztrelistudopliku1"));
    connect(save, &QAction::triggered, this, [this] { GuardedCall([this] { Zapisztrelistudopliku1Click(); }); });
    connect(mList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmList->popup(mList->mapToGlobal(at)); });
    caption->setBuddy(mList);
    layout->addWidget(mList, 1);

    cbDrukujDAneNadawcy = NewCheckBox(pSrodek, "cbDrukujDAneNadawcy", QStringLiteral(u"Drukuj dane nadawcy obok okienka"));
    layout->addWidget(cbDrukujDAneNadawcy);
    cbDodajDoZbiorowki = NewCheckBox(pSrodek, "cbDodajDoZbiorowki", QStringLiteral(u"Dodaj do książki nadawczej"));
    layout->addWidget(cbDodajDoZbiorowki);

    m_panel = PanelKontrahentCreate(pLewy, 3, false);
    new TFormPlacement(this);
}

void TeLetterFormBase::SetDane(const TDane &dane)
{
    if (!m_panel)
        return;
    m_panel->SetDane(dane);
    // "Kontrahent" with its glyph and hint needs more than the panel's browsing label.
    m_panel->lbKontrahent->setFixedWidth(m_panel->lbKontrahent->sizeHint().width() + 8);
}

void TeLetterFormBase::bDrukujClick()
{
    // No letter without its entry in the post book.
    TService<bool(const TDane &)> &postBook = ContactsServices().AddToPostBook;
    // Read once, so the service check before printing and the entry after it act on the same
    // choice.
    const bool toPostBook = cbDodajDoZbiorowki->isChecked();
    if (toPostBook && !postBook.IsRegistered())
        RaiseServiceUnavailable(postBook.Description());

    // Lives until the end of the handler, so any printer changes made during the printout are
    // undone on each way out.
    TPrinterSetupBack back;
    ReadPrinterMetrics();
    GetOrCreateCurrentUser();
    const TDane *firm = CurrentUserDane();
    // The sender's block stays empty when the box is off or when the current user has no party
    // record.
    const QString side =
        cbDrukujDAneNadawcy->isChecked() && firm ? DaneAddressBlockHtmlEx(*firm, false) : QString();
    TDane recipient;
    if (m_panel)
        m_panel->GetDane(recipient);
    // Changes a local copy, so the panel keeps what the user entered. Both the printout and the
    // post book receive the altered copy.
    PrepareRecipient(recipient);
    QString body = mList->toPlainText();
    // The edit control separates lines with "\n" alone, while the layout is given "\r\n": "a\nb"
    // becomes "a\r\nb".
    body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Both the call's result and the Printed flag must confirm the printout. Otherwise the form
    // stays open and nothing goes into the post book.
    if (!PrintLetterLayout(Heading(), DaneAddressBlockHtml(recipient), body, side, LineAboveAddress()) ||
        !PrintState().Printed)
        return;
    SetModalResult(mrOk);
    if (toPostBook)
        postBook(recipient);
}

void TeLetterFormBase::Odczytajtrelistuzpliku1Click()
{
    const QString file = UiHooks().AskOpenFileName(LetterFileTitle, LetterFileName, LetterFileFilter);
    // An empty name means no file was chosen, and the text in the form stays untouched.
    if (file.isEmpty())
        return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral(u"Nie mogę odczytać pliku!\r\n") + file);
    QString text = DecodeCp1250(in.readAll());
    // Reverses the line ends written by the save handler, as the edit control works with "\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    mList->setPlainText(text);
}

void TeLetterFormBase::Zapisztrelistudopliku1Click()
{
    const QString file = UiHooks().AskSaveFileName(LetterFileTitle, LetterFileName, LetterFileFilter);
    if (file.isEmpty())
        return;
    QString text = mList->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The file is written in code page 1250, the same one the load handler decodes, so the two
    // must be changed together.
    if (!WriteFileAtomically(file, EncodeCp1250(text + QStringLiteral("\r\n"))))
        RaiseError(QStringLiteral(u"Nie mogę zapisać pliku!\r\n") + file);
}

TeDrukowanieListow::TeDrukowanieListow(QWidget *parent) : TeLetterFormBase(parent)
{
    setObjectName(QStringLiteral("TeDrukowanieListow"));
    setWindowTitle(QStringLiteral("List"));
}

QString TeDrukowanieListow::Heading() const { return QStringLiteral("List"); }

TeNowaStronaAdresowa::TeNowaStronaAdresowa(QWidget *parent) : TeLetterFormBase(parent)
{
    setObjectName(QStringLiteral("TeNowaStronaAdresowa"));
    setWindowTitle(QStringLiteral("Strona adresowa"));
    // The cast relies on the base constructor having given pSrodek a QVBoxLayout; another layout
    // there would make it invalid.
    auto *layout = static_cast<QVBoxLayout *>(pSrodek->layout());
    auto *caption = new QLabel(QStringLiteral(u"Dopisek nad adresem:"), pSrodek);
    eDopisekNadAdresem = NewDictionaryCombo(pSrodek, "eDopisekNadAdresem", u"Poczta-DopisekNadAdresem.dat");
    caption->setBuddy(eDopisekNadAdresem);
    // Positions 0 and 1 put the label and the combo above the letter text made by the base, while
    // the checkbox added later goes below the base's own.
    layout->insertWidget(0, caption);
    layout->insertWidget(1, eDopisekNadAdresem);
    cbMiastoWielkimi = NewCheckBox(pSrodek, "cbMiastoWielkimi", QStringLiteral(u"Miejscowość wielkimi literami"));
    layout->addWidget(cbMiastoWielkimi);
}

QString TeNowaStronaAdresowa::Heading() const { return QStringLiteral("Strona adresowa"); }

void TeNowaStronaAdresowa::PrepareRecipient(TDane &dane) const
{
    if (!cbMiastoWielkimi->isChecked())
        return;
    // Both city fields are raised, so the outcome doesn't depend on which of them the address
    // block uses: "Gdynia" becomes "GDYNIA".
    dane.Miasto = UpperText(dane.Miasto);
    dane.MiastoWysylki = UpperText(dane.MiastoWysylki);
}

QString TeNowaStronaAdresowa::LineAboveAddress() const { return eDopisekNadAdresem->currentText(); }

// With nullptr the form opens without a preset party. The variants taking a party pass its
// address, which is needed only during the call, as the form is gone when it returns.
bool ShowLetterForm() { return RunLetterForm<TeDrukowanieListow>(nullptr); }
bool ShowLetterFormFor(const TDane &dane) { return RunLetterForm<TeDrukowanieListow>(&dane); }
bool ShowAddressPageForm() { return RunLetterForm<TeNowaStronaAdresowa>(nullptr); }
bool ShowAddressPageFormFor(const TDane &dane) { return RunLetterForm<TeNowaStronaAdresowa>(&dane); }

void RegisterLetterForms()
{
    // The services always carry a party, so they lead to the variants that preset it. The form
    // classes registered below under 27 and 41 are given without one.
    AppServices().ShowAddressPageForm.Register([](const TDane &dane) { return ShowAddressPageFormFor(dane); });
    AppServices().ShowLetterForm.Register([](const TDane &dane) { return ShowLetterFormFor(dane); });
    RegisterNewDocumentForm(27, FormClassOf<TeDrukowanieListow>());
    RegisterNewDocumentForm(41, FormClassOf<TeNowaStronaAdresowa>());
}
