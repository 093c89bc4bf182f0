/*
 * Runs printouts through the printer dialog, the preview and the file mode, and checks the dialogs
 * and the files that result. Tests queue answers on a TScriptedDialogSeam in the order in which
 * the dialogs will open; the handlers then run inside the PrintMarkup, PrintTable or OfferHtmlFile
 * call that follows. A printout counts as done when the call returns true and PrintState says
 * Printed, while leaving the dialogs without printing ends in EVqxIntBreak. Checks on a PDF's text
 * or properties are skipped when the helper returns nothing, but its page count is checked
 * regardless.
 */
#include "support/PrintTestSupport.h"

#include "core/Exceptions.h"
#include "platform/SystemInfo.h"
#include "app/PrintMarkup.h"
#include "app/PrintPreview.h"
#include "app/PrinterDialog.h"
#include "app/TablePrint.h"
#include "app/AppServices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPrinter>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QApplication>
#include <QTest>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PrintDialogsTestFile {

namespace {

// Two newpage marks, each on a line of its own, separate three pages whose texts can be counted in
// the PDF.
QString ThreePages()
{
    return QStringLiteral("Strona 1\r\n<newpage>\r\nStrona 2\r\n<newpage>\r\nStrona 3");
}

// Makes a dialog answer that just presses one button. The name is captured by value, because the
// answer runs after this function has returned.
std::function<void(TVqxForm &)> Press(const QString &button)
{
    return [button](TVqxForm &form) { PressButton(form, button); };
}

// The fatal assertion leaves this helper and not the calling handler, which goes on to its next
// step even if the action was not found.
void Trigger(TVqxForm &form, const QString &action)
{
    QAction *a = form.findChild<QAction *>(action);
    ASSERT_TRUE(a) << action.toStdString();
    a->trigger();
}

} // namespace

using PrintDialogs = TPrintTest;

TEST_F(PrintDialogs, WithoutCupsPrintersThePdfPrinterIsChosenAndPrintable)
{
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
        auto *printers = FindControl<QComboBox>(form, QStringLiteral("cbDrukarka"));
        EXPECT_EQ(printers->currentText(), QStringLiteral("Plik PDF"));
        // The paper size in this label, 210x297 mm, is A4.
        EXPECT_EQ(FindControl<QLabel>(form, QStringLiteral("lbCanPrintInColor"))->text(),
                  QStringLiteral(u"może drukować w kolorze, papier 210x297 mm"));
        EXPECT_TRUE(FindControl<QPushButton>(form, QStringLiteral("bWydrukuj"))->isEnabled());
        // no object printed: "nie drukuj" is not offered
        EXPECT_FALSE(FindControl<QCheckBox>(form, QStringLiteral("cbNieDrukuj"))->isVisible());
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    // The handler above runs inside this call. The null object is what hides the box for not
    // printing.
    EXPECT_THROW(PrintMarkup(nullptr, QStringLiteral("Anulowany"), QStringLiteral("x")), EVqxIntBreak);
    // Cancelling must also close the printout, or the next one would be refused as a second one.
    EXPECT_FALSE(PrintState().Open);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(PrintDialogs, NieDrukujIsHiddenForTablesAndTickedEndsWithoutPrinting)
{
    TScriptedDialogSeam seam;
    tVqxObject *item = reinterpret_cast<tVqxObject *>(&seam); // only its presence counts
    // A table hides the box although an object is given, so the presence of an object is not
    // enough by itself.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
        EXPECT_FALSE(FindControl<QCheckBox>(form, QStringLiteral("cbNieDrukuj"))->isVisible());
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_THROW(PrintTable(item, TPrintKind::Tabela, {QStringLiteral("a|b")}, QStringLiteral("Tabela"), TTableSettings()),
                 EVqxIntBreak);

    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
        auto *none = FindControl<QCheckBox>(form, QStringLiteral("cbNieDrukuj"));
        ASSERT_TRUE(none->isVisible());
        // Ticking the box changes the dialog at once: the print button turns into one that
        // finishes, and the preview button goes away.
        none->setChecked(true);
        EXPECT_EQ(FindControl<QPushButton>(form, QStringLiteral("bWydrukuj"))->text(), QStringLiteral(u"&Zakończ"));
        EXPECT_FALSE(FindControl<QPushButton>(form, QStringLiteral("bPodglad"))->isVisible());
        PressButton(form, QStringLiteral("bWydrukuj"));
    });
    // Ending this way is a success for the caller, unlike cancelling, which throws.
    EXPECT_TRUE(PrintMarkup(item, QStringLiteral("Dokument"), QStringLiteral("x")));
    // Both flags are set together: Printed tells that the command is done, NotPrinted that nothing
    // went to a printer. A caller that needs paper has to look at both.
    EXPECT_TRUE(PrintState().NotPrinted);
    EXPECT_TRUE(PrintState().Printed);
    // The page was still composed and recorded, even though it was not sent anywhere.
    EXPECT_EQ(Pages().size(), 1u);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(PrintDialogs, CancelledHtmlOfferSaysWhereTheFileIs)
{
    const QString file = tmp.WriteFile(QStringLiteral("strona.htm"), "<html><body>x</body></html>");
    TScriptedDialogSeam seam;
    // For a ready HTML file there is no printer to choose, and the preview button offers to show
    // the file instead.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
        EXPECT_FALSE(FindControl<QComboBox>(form, QStringLiteral("cbDrukarka"))->isVisible());
        EXPECT_EQ(FindControl<QPushButton>(form, QStringLiteral("bPodglad"))->text(), QStringLiteral(u"Pokaż"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    // Caught by hand, because the message itself is tested: it must end with the path, so that the
    // user can find the file.
    try {
        OfferHtmlFile(file);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"Plik nie został wydrukowany, ale zapisałem go na dysku.")));
        EXPECT_TRUE(e.Message().endsWith(file));
    }
}

TEST_F(PrintDialogs, TwoCopiesOfThreePagesMakeASixPagePdf)
{
    const QString pdf = tmp.Root() + QStringLiteral("kopie.pdf");
    TScriptedDialogSeam seam;
    // Enter in the number of copies prints, as the default button does.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
        auto *copies = FindControl<QSpinBox>(form, QStringLiteral("ceKopie"));
        copies->setValue(2);
        // Qt gives the keyboard focus to a widget in the active window, so the form is made active
        // before the field asks for the focus.
        QApplication::setActiveWindow(&form);
        copies->setFocus();
        QTest::keyClick(copies, Qt::Key_Return);
        // No button was pressed here, so this result comes from the Return key alone.
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    // The file name is asked after the printer dialog has closed, as part of printing to the PDF
    // printer.
    seam.ExpectSaveFile(pdf, QStringLiteral("Zapisz wydruk jako PDF"));
    EXPECT_TRUE(PrintMarkup(nullptr, QStringLiteral("Kopie"), ThreePages()));
    // Three pages times two copies.
    EXPECT_EQ(PdfPageCount(pdf), 6);
    const QString info = PdfInfo(pdf);
    if (!info.isEmpty()) {
        EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Title:           Kopie")));
    }
    const QString text = PdfText(pdf);
    if (!text.isEmpty()) {
        // The last page occurs twice, so the whole document was repeated and not just padded to
        // six pages.
        EXPECT_EQ(text.count(QStringLiteral("Strona 3")), 2);
    }
    // The number of copies falls back to 1, so that the next printout does not inherit the 2
    // chosen here.
    EXPECT_EQ(PrintState().Copies, 1);
}

TEST_F(PrintDialogs, FileModeWritesEveryPageAsPdfWithoutAsking)
{
    TScriptedDialogSeam seam; // no dialog may show
    {
        // The first switch leaves out the dialog, the second asks for a file. They stand in a
        // block of their own, so that they are out of scope before the state is checked below.
        TPrintSwitches switches(true, true);
        EXPECT_TRUE(PrintMarkup(nullptr, QStringLiteral("Faktura 1/2007"), ThreePages()));
    }
    EXPECT_TRUE(PrintState().Printed);
    // The slash of the title cannot stand in a file name and becomes a dash: "Faktura 1/2007" is
    // written as "Faktura 1-2007.pdf" in the program folder.
    EXPECT_EQ(PrintState().EmfFileName, tmp.Program() + QStringLiteral("Faktura 1-2007.pdf"));
    EXPECT_EQ(PdfPageCount(PrintState().EmfFileName), 3);
    EXPECT_FALSE(PrintState().DialogSuppressed);
    // without the dialog the printer's file goes to the desktop and never over another
    {
        TPrintSwitches switches(true, false);
        PrintMarkup(nullptr, QStringLiteral("Lista"), QStringLiteral("a"));
        // The same title a second time: the first file stays as Lista.pdf and this one gets " (2)"
        // before the extension.
        PrintMarkup(nullptr, QStringLiteral("Lista"), QStringLiteral("b"));
    }
    const QDir desktop(DesktopFolder());
    EXPECT_TRUE(desktop.exists(QStringLiteral("Lista.pdf")));
    EXPECT_TRUE(desktop.exists(QStringLiteral("Lista (2).pdf")));
}

TEST_F(PrintDialogs, PreviewPrintsAPageRangeAsOneJob)
{
    QString five;
    // The page mark goes before every page but the first, so five pages need four marks and no
    // empty page appears.
    for (int i = 1; i <= 5; ++i)
        five += (i > 1 ? QStringLiteral("\r\n<newpage>\r\n") : QString()) + QStringLiteral("Strona %1").arg(i);
    const QString pdf = tmp.Root() + QStringLiteral("zakres.pdf");
    TScriptedDialogSeam seam;
    // The answers follow the path of the user: printer dialog, preview, a message, the page range
    // and at last the file name.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), Press(QStringLiteral("bPodglad")))
        .ExpectForm(QStringLiteral("TeDPrinter"), [](TVqxForm &form) {
            EXPECT_EQ(FindControl<QPushButton>(form, QStringLiteral("bTaStrona"))->text(),
                      QStringLiteral("  strona 1 z 5  "));
            // The page buttons say what they do; the one with no page that way rests.
            auto *prev = FindControl<QPushButton>(form, QStringLiteral("bPoprzedniaStrona"));
            auto *next = FindControl<QPushButton>(form, QStringLiteral("bNastepnaStrona"));
            EXPECT_EQ(prev->toolTip(), QStringLiteral("Poprzednia strona"));
            EXPECT_EQ(next->toolTip(), QStringLiteral(u"Następna strona"));
            EXPECT_FALSE(prev->icon().isNull());
            // The preview opens on page 1, so there is nothing to go back to.
            EXPECT_FALSE(prev->isEnabled());
            EXPECT_TRUE(next->isEnabled());
            // After this step page 2 is shown, and the two buttons carry the numbers of its
            // neighbours, 1 and 3.
            PressButton(form, QStringLiteral("bNastepnaStrona"));
            EXPECT_TRUE(prev->isEnabled());
            EXPECT_EQ(FindControl<QPushButton>(form, QStringLiteral("bPoprzedniaStrona"))->text(), QStringLiteral("1"));
            EXPECT_EQ(FindControl<QPushButton>(form, QStringLiteral("bNastepnaStrona"))->text(), QStringLiteral("3"));
            PressButton(form, QStringLiteral("bDrukuj"));
        })
        .ExpectMessage(true, QStringLiteral("wydruk z podglądu"))
        .ExpectForm(QStringLiteral("TePrintRange"), [](TVqxForm &form) {
            FindControl<QSpinBox>(form, QStringLiteral("seOd"))->setValue(2);
            FindControl<QSpinBox>(form, QStringLiteral("seDo"))->setValue(3);
            // The handler never clicks this option, so it must already be chosen once the two
            // numbers are filled in; otherwise the range might be ignored.
            EXPECT_TRUE(FindControl<QRadioButton>(form, QStringLiteral("rbStrony"))->isChecked());
            PressButton(form, QStringLiteral("bOK"));
        })
        .ExpectSaveFile(pdf);
    EXPECT_TRUE(PrintMarkup(nullptr, QStringLiteral("Pięć stron"), five));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(PrintState().Printed);
    // Pages 2 to 3, both ends included, make two pages in one file.
    EXPECT_EQ(PdfPageCount(pdf), 2);
    // A job started from the preview has "PW-" in front of the title.
    EXPECT_EQ(CurrentPrinter().docName(), QStringLiteral(u"PW-Pięć stron"));
    const QString text = PdfText(pdf);
    if (!text.isEmpty()) {
        // Page 2 must be there and page 4 must not, which shows that the right pages were taken
        // and not just the right number.
        EXPECT_TRUE(text.contains(QStringLiteral("Strona 2")));
        EXPECT_FALSE(text.contains(QStringLiteral("Strona 4")));
    }
}

TEST_F(PrintDialogs, PreviewZoomsAndSavesPagesButSavingIsNotPrinting)
{
    const QString svg = tmp.Root() + QStringLiteral("podglad.svg");
    const QString bmp = tmp.Root() + QStringLiteral("podglad.bmp");
    const QString bmp16 = tmp.Root() + QStringLiteral("podglad16.bmp");
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), Press(QStringLiteral("bPodglad")))
        .ExpectForm(QStringLiteral("TeDPrinter"), [&](TVqxForm &form) {
            // The cast gives access to the current page and the zoom box, which the general form
            // type does not have.
            auto &preview = static_cast<TeDPrinter &>(form);
            const QSize page = preview.CurrentPage()->Size;
            QWidget *pb = FindControl(form, QStringLiteral("pb"));
            // At first the drawing area is as large as the page itself. At 400% both width and
            // height are four times that, which the product of a QSize and a number gives.
            EXPECT_EQ(pb->size(), page);
            preview.cbZOOM->setCurrentText(QStringLiteral("400%"));
            EXPECT_EQ(pb->size(), page * 4);
            // The three actions take the three queued file names in turn: SVG, then the plain
            // bitmap, then the better one.
            Trigger(form, QStringLiteral("Zachowajdopliku1"));
            Trigger(form, QStringLiteral("mapbitow1"));
            Trigger(form, QStringLiteral("mapbitowlepszejjakoci1"));
            PressButton(form, QStringLiteral("bZamknij"));
        });
    seam.ExpectSaveFile(svg, QStringLiteral("Zapisz plik jako SVG"))
        .ExpectSaveFile(bmp, QStringLiteral("Zapisz plik jako"))
        .ExpectSaveFile(bmp16, QStringLiteral("Zapisz plik jako"));
    // Three files were saved, yet closing the preview still stops the command, because saving does
    // not count as printing.
    EXPECT_THROW(PrintMarkup(nullptr, QStringLiteral("Zapis"), QStringLiteral("Tekst")), EVqxIntBreak);
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(TTempProgramFolder::ReadFile(svg).contains("Tekst"));
    const QByteArray mono = TTempProgramFolder::ReadFile(bmp), sixteen = TTempProgramFolder::ReadFile(bmp16);
    // The colour depth is read at byte 28, and QByteArray::at must not go past the end, so the
    // sizes are checked first.
    ASSERT_GT(mono.size(), 30);
    ASSERT_GT(sixteen.size(), 30);
    EXPECT_EQ(mono.left(2), QByteArray("BM"));
    // In a BMP the depth is a two-byte number at offset 28, low byte first, so one byte is enough
    // for small values: 1 means two colours and 4 means sixteen.
    EXPECT_EQ(quint8(mono.at(28)), 1); // bits per pixel
    EXPECT_EQ(quint8(sixteen.at(28)), 4);
}

TEST_F(PrintDialogs, MailFromThePreviewNeedsTheMailService)
{
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), Press(QStringLiteral("bPodglad")))
        .ExpectForm(QStringLiteral("TeDPrinter"), [](TVqxForm &form) {
            // No mail handler is registered in this test, so the action ends in the message queued
            // below and the preview stays open.
            Trigger(form, QStringLiteral("Wylijemailem1"));
            PressButton(form, QStringLiteral("bOK"));
        })
        .ExpectMessage(true, QStringLiteral(u"Ta część programu jest niedostępna: wysyłanie poczty."));
    // The failed mail does not spoil the printout: the preview was confirmed with bOK, which
    // counts as printed.
    EXPECT_TRUE(PrintMarkup(nullptr, QStringLiteral("Poczta"), QStringLiteral("Tekst")));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(PrintDialogs, MailFromThePreviewSendsThePageAsPdf)
{
    QStringList mailed;
    // Stands in for the mail program and notes what it is given. With one attached file a mail
    // adds four strings: subject, body, file and address, at places 0 to 3.
    AppServices().SendMailMapi.Register([&](const QString &, const QString &body, const QString &subject,
                                         const QStringList &files, const QString &address, const QString &) {
        mailed << subject << body << files << address;
    });
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), Press(QStringLiteral("bPodglad")))
        .ExpectForm(QStringLiteral("TeDPrinter"), [](TVqxForm &form) {
            // Asked for twice: the first try stops at the bad address, the second goes through.
            Trigger(form, QStringLiteral("Wylijemailem1"));
            Trigger(form, QStringLiteral("Wylijemailem1"));
            PressButton(form, QStringLiteral("bZamknij"));
        })
        .ExpectInputBox(
            [](const TInputBoxRequest &request, TInputBoxResult &result) {
                EXPECT_EQ(request.BoolCaption[0], QStringLiteral("Zapisz jako PDF (mniejszy plik, zalecane)"));
                // The PDF choice is ticked beforehand and the handler leaves it so, which is why a
                // PDF is expected below.
                EXPECT_TRUE(request.Bool[0]);
                result.Text[0] = QStringLiteral("nie-adres");
            },
            QStringLiteral(u"Jak i komu wysłać plik?"))
        .ExpectMessage(true, QStringLiteral(u"nie-adres to nie jest poprawny adres e-mail!"))
        .ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) {
            result.Text[0] = QStringLiteral("biuro@firma.pl");
        })
        .ExpectMessage(true, QStringLiteral(u"Wysłałem plik "));
    // mailing is not printing: closing still stops the command
    EXPECT_THROW(PrintMarkup(nullptr, QStringLiteral("Poczta"), QStringLiteral("Tekst")), EVqxIntBreak);
    EXPECT_TRUE(seam.AllAnswered());
    // Four strings mean one mail. The refused address must not have reached the handler, or there
    // would be eight.
    ASSERT_EQ(mailed.size(), 4);
    EXPECT_EQ(mailed.at(0), QStringLiteral(u"Podgląd wydruku - Poczta"));
    EXPECT_TRUE(mailed.at(2).endsWith(QStringLiteral("podglad.pdf")));
    // The attachment can still be read after the sending, and holds the one page of the preview.
    EXPECT_EQ(PdfPageCount(mailed.at(2)), 1);
    EXPECT_EQ(mailed.at(3), QStringLiteral("biuro@firma.pl"));
}

} // namespace PrintDialogsTestFile
