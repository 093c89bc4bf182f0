/*
 * Holds the dialogs asked before printing: printer and copies, page setup, page range, and the
 * offer to print or show a finished HTML file. The printer dialog works directly on shared state:
 * changing the printer, orientation or copies takes effect at once in CurrentPrinter() and
 * PrintState(), also when the dialog is cancelled later. Buttons close it with a modal result,
 * which ShowPrinterDialog and OfferHtmlFile turn into the PreviewMode and NotPrinted flags.
 * AskPrintRange hands its answer back through its parameters instead.
 */
#include "app/PrinterDialog.h"
#include "app/ModuleHost.h"
#include "app/PrintoutCount.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/ShellOpen.h"
#include "platform/SystemInfo.h"
#include "app/PrintEngine.h"
#include "ui/GlyphStore.h"
#include "ui/NamedWidget.h"
#include "platform/AtomicFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>

namespace {

// The modal result of the preview button; it has to differ from mrOk and mrCancel, as the callers
// tell the three buttons apart by it.
constexpr int mrPreview = 4;

void BringApplicationToFront()
{
    // The main window, when there is one, comes up before the dialog.
    if (QWidget *active = QApplication::activeWindow())
        active->raise();
}

} // namespace

// Fills the controls first and connects the signals last, so setting the starting values does not
// run the handlers. What they would have done for the printer is done by one direct call of
// cbDrukarkaChange.
TeVqxPrinterDialog::TeVqxPrinterDialog(QWidget *parent) : TVqxForm(parent)
{
    SetAsksBeforeDiscard(false); // print choices, not data
    setObjectName(QStringLiteral("TeVqxPrinterDialog"));
    setWindowTitle(QStringLiteral("Drukowanie"));
    auto *layout = new QVBoxLayout(this);
    lbNazwaWydruku = named(new QLabel(this), "lbNazwaWydruku");
    QFont bold = lbNazwaWydruku->font();
    bold.setBold(true);
    lbNazwaWydruku->setFont(bold);
    lbNazwaWydruku->setWordWrap(true);
    layout->addWidget(lbNazwaWydruku);
    lbDrukarka = named(new QLabel(QStringLiteral("Drukarka:"), this), "lbDrukarka");
    layout->addWidget(lbDrukarka);
    cbDrukarka = named(new QComboBox(this), "cbDrukarka");
    layout->addWidget(cbDrukarka);

    pOpcje = named(new QWidget(this), "pOpcje");
    auto *options = new QGridLayout(pOpcje);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(new QLabel(QStringLiteral("Liczba kopii:"), pOpcje), 0, 0);
    ceKopie = named(new QSpinBox(pOpcje), "ceKopie");
    ceKopie->setRange(1, 999);
    options->addWidget(ceKopie, 0, 1);
    lbCanPrintInColor = named(new QLabel(pOpcje), "lbCanPrintInColor");
    options->addWidget(lbCanPrintInColor, 1, 0, 1, 2);
    rbPionowo = named(new QRadioButton(QStringLiteral("Pionowo"), pOpcje), "rbPionowo");
    rbPoziomo = named(new QRadioButton(QStringLiteral("Poziomo"), pOpcje), "rbPoziomo");
    options->addWidget(rbPionowo, 2, 0);
    options->addWidget(rbPoziomo, 2, 1);
    layout->addWidget(pOpcje);

    cbNieDrukuj = named(new QCheckBox(QStringLiteral("nie drukuj"), this), "cbNieDrukuj");
    layout->addWidget(cbNieDrukuj);
    bOpcjeDrukarki = named(new QPushButton(QStringLiteral("Opcje drukarki..."), this), "bOpcjeDrukarki");
    layout->addWidget(bOpcjeDrukarki);

    auto *bottom = new QHBoxLayout();
    bWydrukuj = named(new QPushButton(QStringLiteral("&Wydrukuj"), this), "bWydrukuj");
    bPodglad = named(new QPushButton(QStringLiteral("&Podgląd"), this), "bPodglad");
    bAnuluj = named(new QPushButton(QStringLiteral("Anuluj"), this), "bAnuluj");
    bottom->addWidget(bWydrukuj);
    bottom->addWidget(bPodglad);
    bottom->addWidget(bAnuluj);
    layout->addLayout(bottom);
    bWydrukuj->setDefault(true);
    SetButtonModalResult(bWydrukuj, mrOk);
    SetButtonModalResult(bPodglad, mrPreview);
    SetButtonModalResult(bAnuluj, mrCancel);
    SetCancelButton(bAnuluj);

    cbDrukarka->addItems(PrinterNames());
    cbDrukarka->setCurrentText(CurrentPrinterName());
    // The spin box starts at 1, so a stored count of 0 is shown as 1.
    ceKopie->setValue(std::max(1, PrintState().Copies));
    cbDrukarkaChange();
    // With no printer in the list only printing is blocked; the preview button stays usable.
    bWydrukuj->setEnabled(cbDrukarka->count() > 0);

    connect(cbDrukarka, &QComboBox::currentIndexChanged, this, [this] { cbDrukarkaChange(); });
    connect(bOpcjeDrukarki, &QPushButton::clicked, this, [this] { bOpcjeDrukarkiClick(); });
    connect(ceKopie, &QSpinBox::valueChanged, this, [this] { ceKopieChange(); });
    connect(rbPoziomo, &QRadioButton::clicked, this, [this] { rbPoziomoClick(); });
    connect(rbPionowo, &QRadioButton::clicked, this, [this] { rbPionowoClick(); });
    connect(cbNieDrukuj, &QCheckBox::toggled, this, [this] { cbNieDrukujClick(); });
    // the print button sets the orientation as the radio buttons show it
    connect(bWydrukuj, &QPushButton::pressed, this, [this] { rbPionowoClick(); });
}

// The printer is switched first, then its metrics are read, and only then are the label and the
// radio buttons set, so that they describe the newly chosen printer. Also called after the printer
// options dialog.
void TeVqxPrinterDialog::cbDrukarkaChange()
{
    if (cbDrukarka->currentText().isEmpty())
        cbDrukarka->setCurrentText(CurrentPrinterName());
    SetCurrentPrinter(cbDrukarka->currentText());
    ReadPrinterMetrics();
    const TPrintState &s = PrintState();
    // The converted sizes are divided by ten to get the millimetres shown: 2100 becomes 210.
    lbCanPrintInColor->setText(QStringLiteral("%1, papier %2x%3 mm")
                                   .arg(PrinterCanPrintColour() ? QStringLiteral(u"może drukować w kolorze")
                                                                : QStringLiteral(u"drukarka czarno-biała!"))
                                   .arg(DeviceToMmX(s.PhysSize.width()) / 10)
                                   .arg(DeviceToMmY(s.PhysSize.height()) / 10));
    const bool landscape = PrinterLandscape();
    // setChecked does not emit clicked, so showing the printer's orientation here does not write
    // it back to the printer.
    rbPoziomo->setChecked(landscape);
    rbPionowo->setChecked(!landscape);
}

void TeVqxPrinterDialog::bOpcjeDrukarkiClick()
{
    PrintState().Copies = ceKopie->value();
    // Qt's dialog proposes a PDF file named after the document, whose number
    // may hold '/': the name is made file-safe first.
    QPrinter &printer = CurrentPrinter();
    if (CurrentPrinterIsPdf())
        printer.setOutputFileName(WithTrailingBackslash(DesktopFolder()) + CleanPrintTitle(printer.docName()) +
                                  QStringLiteral(".pdf"));
    // Qt's dialog shows and sets the printer's own copies: ours go to it,
    // and what it chose comes back (the printout takes ours).
    const int proposed = printer.copyCount();
    printer.setCopyCount(ceKopie->value());
    QPrintDialog pd(&printer, this);
    pd.setObjectName(QStringLiteral("pd"));
    // Only an accepted dialog changes the count. Setting the spin box runs ceKopieChange, which
    // stores the value in PrintState().Copies.
    if (pd.exec() == QDialog::Accepted)
        ceKopie->setValue(std::max(1, printer.copyCount()));
    // Done after both accepting and cancelling. With 1 copy on the printer and 3 chosen, the spin
    // box keeps 3 and the printer returns to 1, so the count is held in one place.
    printer.setCopyCount(proposed);
    // The options may have changed paper or orientation, so the label and the radio buttons are
    // read from the printer again.
    cbDrukarkaChange();
}

void TeVqxPrinterDialog::ceKopieChange() { PrintState().Copies = ceKopie->value(); }

void TeVqxPrinterDialog::rbPoziomoClick() { SetPrinterLandscape(rbPoziomo->isChecked()); }

// Landscape is the opposite of portrait being checked, so this sets the right value whichever
// radio button is on. That is why the print button can use it as well.
void TeVqxPrinterDialog::rbPionowoClick() { SetPrinterLandscape(!rbPionowo->isChecked()); }

// With nothing to print the button becomes a plain finish button with a save icon, and the preview
// button is hidden. Unchecking the box reverses all three changes.
void TeVqxPrinterDialog::cbNieDrukujClick()
{
    const bool none = cbNieDrukuj->isChecked();
    bWydrukuj->setText(none ? QStringLiteral(u"&Zakończ") : QStringLiteral("&Wydrukuj"));
    bWydrukuj->setIcon(QIcon(GlyphBitmaps(none ? b_Zapisz : b_Drukuj)));
    bPodglad->setVisible(!none);
}

void TeVqxPrinterDialog::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // toggled fires only on a change, so without this call the print button would have no icon
    // when the dialog first opens.
    cbNieDrukujClick();
}

// Returns whether the user chose to go on; the way to do it is left in PrintState(). A cancelled
// dialog clears both flags but still stores the number of copies.
bool ShowPrinterDialog(const QString &title)
{
    BringApplicationToFront();
    const THelpPanelSubjectKeeper keepHelpPanel;
    std::unique_ptr<TeVqxPrinterDialog> form(CreateForm<TeVqxPrinterDialog>());
    TPrintState &s = PrintState();
    form->lbNazwaWydruku->setText(title);
    // Set before the dialog opens because bOpcjeDrukarkiClick builds the proposed PDF name from
    // the document name.
    CurrentPrinter().setDocName(title);
    // Finishing without printing is offered only outside table mode and with an item set.
    // Otherwise the box is hidden and unchecked, so it cannot affect the result.
    const bool offerNone = !s.TableMode && s.Item;
    form->cbNieDrukuj->setVisible(offerNone);
    if (!offerNone)
        form->cbNieDrukuj->setChecked(false);
    const int result = form->ShowModal();
    const bool chosen = result == mrOk || result == mrPreview || result == 5;
    // isVisibleTo asks whether the box would show if the form did. The form is already closed
    // here, so isVisible would give false each time.
    s.NotPrinted = chosen && form->cbNieDrukuj->isChecked() && form->cbNieDrukuj->isVisibleTo(form.get()) &&
                   form->cbNieDrukuj->isEnabled();
    // Finishing without printing also turns on preview mode. Printing gives PreviewMode false and
    // NotPrinted false, preview gives true and false, and the checked box gives true and true.
    s.PreviewMode = result == mrPreview || result == 5 || s.NotPrinted;
    s.Copies = form->ceKopie->value();
    return chosen;
}

// Reuses the printer dialog with its printer controls hidden. It has three ends: print the file
// here, open it with the system's program, or, when cancelled, raise an error that tells where the
// file is. PreviewMode is false again after each of them.
void OfferHtmlFile(const QString &fileName)
{
    BringApplicationToFront();
    const THelpPanelSubjectKeeper keepHelpPanel;
    std::unique_ptr<TeVqxPrinterDialog> form(CreateForm<TeVqxPrinterDialog>());
    const QFileInfo info(fileName);
    form->lbNazwaWydruku->setText(QStringLiteral("Plik HTML\r\n") + info.fileName() + QStringLiteral("\r\nw ") +
                                  info.absolutePath());
    // The casts give all entries the same type, without which the loop's initializer list could
    // not be deduced; pOpcje is a QWidget pointer already.
    for (QWidget *w : {static_cast<QWidget *>(form->cbNieDrukuj), static_cast<QWidget *>(form->cbDrukarka),
                       static_cast<QWidget *>(form->lbDrukarka), form->pOpcje,
                       static_cast<QWidget *>(form->bOpcjeDrukarki)})
        w->setVisible(false);
    // This caption survives the show event, because cbNieDrukujClick changes only the text of
    // bWydrukuj.
    form->bPodglad->setText(QStringLiteral(u"Pokaż"));
    const int result = form->ShowModal();
    TPrintState &s = PrintState();
    s.PreviewMode = result == mrPreview || result == 5;
    s.NotPrinted = false;
    if (result == mrOk) {
        // printed by the program itself: CUPS has no dependable HTML filter
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            RaiseError(QStringLiteral(u"Nie mogę odczytać pliku ") + fileName);
        QTextDocument document;
        // The file is read as Windows-1250, whatever charset the HTML itself declares.
        document.setHtml(DecodeCp1250(file.readAll()));
        QPrinter &printer = CurrentPrinter();
        if (CurrentPrinterIsPdf()) {
            // The name has to be set before PreparePrivateFile and print, which both work on the
            // printer's output file.
            printer.setOutputFileName(AskPdfFileName(info.completeBaseName()));
            PreparePrivateFile(printer.outputFileName());
        }
        printer.setDocName(info.fileName());
        document.print(&printer);
        // This path prints the document directly, so the printout is counted here by hand, after
        // print has returned.
        CountEndedPrintout(info.fileName());
        s.PreviewMode = false;
        return;
    }
    if (s.PreviewMode) {
        ShellOpenFile(fileName);
        // The file is shown by another program and not by the preview window, so the flag must not
        // stay set for the next printout.
        s.PreviewMode = false;
        return;
    }
    // Reached only when the dialog was closed without printing or showing. The file is kept, and
    // the message gives its full name.
    RaiseError(QStringLiteral(u"Plik nie został wydrukowany, ale zapisałem go na dysku.\r\nMożesz go wysłać mailem, "
                              u"obejrzeć, wydrukować, skasować...\r\n") +
               fileName);
}

// The result of exec is not needed: on acceptance Qt's dialog writes the settings into the printer
// itself.
void ShowPrinterSetup()
{
    QPageSetupDialog psd(&CurrentPrinter(), QApplication::activeWindow());
    psd.setObjectName(QStringLiteral("psd"));
    psd.exec();
}

TePrintRange::TePrintRange(int pageCount, QWidget *parent) : TVqxForm(parent)
{
    SetAsksBeforeDiscard(false); // print choices, not data
    setObjectName(QStringLiteral("TePrintRange"));
    setWindowTitle(QStringLiteral("Drukowanie"));
    auto *layout = new QGridLayout(this);
    rbWszystkie = named(new QRadioButton(QStringLiteral("Wszystkie strony"), this), "rbWszystkie");
    rbStrony = named(new QRadioButton(QStringLiteral("Strony od"), this), "rbStrony");
    seOd = named(new QSpinBox(this), "seOd");
    seDo = named(new QSpinBox(this), "seDo");
    // Both boxes get the range from 1 to the page count, but at least 1, so with 0 pages they
    // offer just 1.
    for (QSpinBox *box : {seOd, seDo})
        box->setRange(1, std::max(1, pageCount));
    seOd->setValue(1);
    seDo->setValue(std::max(1, pageCount));
    rbWszystkie->setChecked(true);
    layout->addWidget(rbWszystkie, 0, 0, 1, 4);
    layout->addWidget(rbStrony, 1, 0);
    layout->addWidget(seOd, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("do"), this), 1, 2);
    layout->addWidget(seDo, 1, 3);
    bOK = named(new QPushButton(QStringLiteral("OK"), this), "bOK");
    bAnuluj = named(new QPushButton(QStringLiteral("Anuluj"), this), "bAnuluj");
    layout->addWidget(bOK, 2, 2);
    layout->addWidget(bAnuluj, 2, 3);
    bOK->setDefault(true);
    SetButtonModalResult(bOK, mrOk);
    SetButtonModalResult(bAnuluj, mrCancel);
    SetCancelButton(bAnuluj);
    // Changing either number selects the page range by itself. It is connected after the starting
    // values were set; otherwise setting them would already switch the choice away from all pages.
    auto pick = [this] { rbStrony->setChecked(true); };
    connect(seOd, &QSpinBox::valueChanged, this, pick);
    connect(seDo, &QSpinBox::valueChanged, this, pick);
}

// Returns false when the dialog is not confirmed, and first and last then keep the caller's
// values. Page numbers count from 1 and both ends belong to the range.
bool AskPrintRange(int pageCount, int &first, int &last)
{
    const THelpPanelSubjectKeeper keepHelpPanel;
    std::unique_ptr<TePrintRange> form(CreateForm<TePrintRange>(pageCount));
    if (form->ShowModal() != mrOk)
        return false;
    if (form->rbWszystkie->isChecked()) {
        first = 1;
        last = pageCount;
    } else {
        first = form->seOd->value();
        // A range entered backwards shrinks to its first page: from 5 to 3 gives 5 to 5, so last
        // is never below first here.
        last = std::max(first, form->seDo->value());
    }
    return true;
}
