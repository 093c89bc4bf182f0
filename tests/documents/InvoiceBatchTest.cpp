// The invoices module's batch commands: quick actions over many documents,
// address labels of chosen documents, the archive moves and the reordering of
// the invoices list.
#include "documents/ListModuleTestSupport.h"

#include "core/Cp1250.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/ErrorRoutines.h"
#include "documents/DocumentLists.h"
#include "documents/InvoiceBatch.h"
#include "documents/ModulFaktury.h"
#include "platform/Clock.h"
#include "support/FixedClock.h"
#include "app/PrintEngine.h"
#include "app/PrintTemplates.h"
#include "app/CommandRegistry.h"
#include "app/AppServices.h"
#include "documents/DocumentsParts.h"
#include "ui/StepWork.h"
#include "EscAtProgress.h"

#include <QCheckBox>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class InvoiceBatch : public ListModuleTest {
protected:
    // The handlers registered in ShellCommands() capture locals of the test body by reference.
    // Those locals are gone once the body returns, so the handlers must not outlive the test.
    ~InvoiceBatch() override { ResetShellCommands(); }

    // Invoices "F/1" … "F/<count>" for buyers with a valid e-mail address.
    void Invoices(int count)
    {
        for (int i = 1; i <= count; ++i) {
            TFaktura *d = Invoice(InvoicesList(), QStringLiteral("F/%1").arg(i), QStringLiteral("Nabywca %1").arg(i));
            // The number in the address matches the invoice number, so the addresses a mail
            // handler collects tell which documents were sent and in which order.
            d->DaneKontrahenta.Edit().Email = QStringLiteral("nabywca%1@example.pl").arg(i);
        }
    }
    TFaktura *Dated(const QString &number, TDateTime issued)
    {
        // Every invoice made here has the same buyer, so only the number and the issue date can
        // decide whether it is moved and where it is sorted.
        TFaktura *d = Invoice(InvoicesList(), number, QStringLiteral("Alfa"));
        d->SetIssueDate(issued);
        return d;
    }
    static QStringList Numbers(tVqxList *list)
    {
        // The cast in the loop is unchecked, so the list passed in may hold nothing but
        // TCustomFaktura objects. The result keeps the list's own order, which lets one comparison
        // check both membership and sequence.
        QStringList numbers;
        for (qsizetype i = 0; i < list->Count(); ++i)
            numbers.append(static_cast<TCustomFaktura *>(list->GetItem(i))->Number());
        return numbers;
    }
    static QStringList ErrorLogLines()
    {
        // A log that cannot be opened, for instance because nothing was written yet, gives an
        // empty list. Callers can therefore compare sizes before and after, but may call last()
        // only when an entry is certain.
        QFile f(ErrorLogFileName());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Skipping empty parts drops the piece after the final line break, so the size of the
        // result is the number of entries.
        return DecodeCp1250(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(InvoiceBatch, MailedRemindersOverFortyDocumentsLogEveryFailureAndReportNothingDone)
{
    Invoices(40);
    // The program's own letters: each reminder's box, then the mail, which fails.
    InstallProgramTemplates();
    QStringList letters;
    // The handler notes the address before it throws, so letters counts attempts, not successes.
    // Forty attempts show that one document's failure does not end the batch.
    ShellCommands().SendMail.Register([&letters](const QString &, const QString &address, const QString &subject,
                                                 const QString &, const QString &) -> bool {
        letters.append(address);
        EXPECT_FALSE(subject.isEmpty());
        EXPECT_FALSE(PrintState().DialogSuppressed); // no printer dialog, none suppressed
        throw Exception(QStringLiteral("Brak serwera poczty"));
    });
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    // The size first, then the action; no printer dialog comes between.
    seam.ExpectMessage(true, QStringLiteral(u"Bardzo dużo faktur - 40."));
    seam.ExpectMessage(true, QStringLiteral(u"Czy wykonać następującą akcję?\r\nVizive Vevev - Wezwania mailowe\r\n"
                                            u"- faktury do przerobienia: 40"));
    // The callback leaves the result as it was handed over, and that counts as accepting the box:
    // a mail attempt follows each of the forty. Refusing a box takes an explicit OK = false.
    for (int i = 0; i < 40; ++i)
        seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &) {}, QStringLiteral(u"Wezwanie do zapłaty"));
    // All 40 documents count as processed although none counts as done, and the report sends the
    // user to the log because there were failures.
    seam.ExpectMessage(true, QStringLiteral(u"Zakończyłem Szybką Akcję™.\r\nNie wykonałem żadnych czynności.\r\n"
                                            u"Ilość przetworzonych faktur: 40\r\nSprawdź komunikaty w logu programu."));
    m->Command(QStringLiteral("Wezwaniamailemdlatychcomajmail1"));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(letters.size(), 40);
    EXPECT_FALSE(PrintState().DialogSuppressed);
    // One line per document: its title, a TAB and the message.
    int logged = 0;
    // The TAB in the searched text ties the match to the message column, so a title that happened
    // to hold the same words would not be counted.
    for (const QString &line : ErrorLogLines())
        if (line.contains(QStringLiteral("\tBrak serwera poczty"))) {
            ++logged;
            EXPECT_TRUE(line.contains(QStringLiteral(u"Faktura VAT nr F/"))) << line.toStdString();
        }
    EXPECT_EQ(logged, 40);
}

TEST_F(InvoiceBatch, QuickActionCountsOperationsSkipsWhatDoesNotApplyAndStopsQuietlyOnCancel)
{
    Invoices(3);
    // The second buyer has no mail: the mailed reminder skips it.
    static_cast<TFaktura *>(InvoicesList()->GetItem(1))->DaneKontrahenta.Edit().Email = QStringLiteral("brak");
    int sent = 0;
    // Returning true is what makes a document count as one operation. The counter is kept apart
    // from the action's own result so that the two can be compared.
    DocumentsServices().InvoiceLetter.Register([&sent](tVqxObject *, int) {
        ++sent;
        return true;
    });
    QList<tVqxObject *> all;
    for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
        all.append(InvoicesList()->GetItem(i));
    // No to the question: nothing done.
    seam.ExpectMessage(false, QStringLiteral(u"Czy wykonać"));
    EXPECT_EQ(RunQuickAction(qaWezwaniaMailowe, all, false), 0);
    EXPECT_EQ(sent, 0);
    seam.ExpectMessage(true, QStringLiteral(u"Czy wykonać"));
    // Three documents were given but only two operations are reported: the buyer whose address is
    // \"brak\" is passed over before the letter service is called, so sent also stops at 2.
    seam.ExpectMessage(true, QStringLiteral(u"Ilość faktur: 3\r\nIlość wykonanych operacji: 2\r\nCzas trwania: "));
    EXPECT_EQ(RunQuickAction(qaWezwaniaMailowe, all, false), 2);
    EXPECT_EQ(sent, 2);

    // The user's cancel ends the batch after the first document, unlogged.
    const qsizetype logBefore = ErrorLogLines().size();
    sent = 0;
    // The explicit return type is needed because the body has no return statement:
    // RaiseUserAbort() leaves by an exception. Registering again replaces the counting handler
    // above.
    DocumentsServices().InvoiceLetter.Register([&sent](tVqxObject *, int) -> bool {
        ++sent;
        RaiseUserAbort();
    });
    seam.ExpectMessage(true, QStringLiteral(u"Czy wykonać"));
    // A cancelled batch still gives its closing report. With the abort raised in the first
    // document, nothing was done, so the result is 0 and sent is 1.
    seam.ExpectMessage(true, QStringLiteral(u"Nie wykonałem żadnych czynności."));
    EXPECT_EQ(RunQuickAction(qaWezwaniaMailowe, all, false), 0);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(ErrorLogLines().size(), logBefore);

    // Without the service the action stops before the question.
    ResetServices();
    // A try block is used where EXPECT_THROW would not do, because the text matters: it must name
    // the part that is unavailable. No question is queued, since the error has to come before it.
    try {
        RunQuickAction(qaWezwania, all, false);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(u"Ta część programu jest niedostępna: pisma do faktur.")))
            << e.Message().toStdString();
    }
    EXPECT_TRUE(seam.AllAnswered());
}

// The closing report gives the average time per document as a number, also
// when it is under half a hundredth of a second.
TEST_F(InvoiceBatch, QuickActionReportGivesTheAverageTimeAsANumber)
{
    Invoices(2);
    QList<tVqxObject *> all{InvoicesList()->GetItem(0), InvoicesList()->GetItem(1)};
    // The expected texts show two precisions. Below 0.005 s the average keeps its thousandths, so
    // 3 ms gives 0,003 and 4 ms gives 0,004. Above that it is rounded to hundredths, so 7 ms gives
    // 0,01. A time of zero is written as a plain 0, and 1500 ms as 1,5 without a trailing zero.
    const struct {
        int msPerDocument;
        const char16_t *average;
    } cases[] = {{0, u"0"}, {3, u"0,003"}, {4, u"0,004"}, {7, u"0,01"}, {1500, u"1,5"}};
    for (const auto &c : cases) {
        // Created inside the loop, so every case starts from the same moment and the time added by
        // one case does not carry into the next.
        ScopedFixedClock clock(2007, 6, 14);
        DocumentsServices().InvoiceLetter.Register([&c](tVqxObject *, int) {
            // Time passes only here, so the measured duration does not depend on the machine. With
            // 3 ms per document the two documents take 6 ms, and 6 ms over 2 documents gives the
            // expected 0,003.
            SetFixedClock(ClockNow().addMSecs(c.msPerDocument));
            return true;
        });
        seam.ExpectMessage(true, QStringLiteral(u"Czy wykonać"));
        seam.ExpectMessage(true, QStringLiteral(u"\r\nŚredni czas: %1 sek/fakturę").arg(QString::fromUtf16(c.average)));
        EXPECT_EQ(RunQuickAction(qaWezwaniaMailowe, all, false), 2) << c.msPerDocument;
        EXPECT_TRUE(seam.AllAnswered()) << c.msPerDocument;
    }
}

// The reminders count only what was printed or sent: a cancelled box is no
// operation, through the real reminder of each document.
TEST_F(InvoiceBatch, RemindersCountOnlyWhatWasPrintedOrSent)
{
    Invoices(3);
    InstallProgramTemplates();
    QStringList mailed;
    // This handler succeeds each time, so any difference between documents and operations in this
    // test comes from the boxes alone.
    ShellCommands().SendMail.Register([&mailed](const QString &, const QString &address, const QString &,
                                                const QString &, const QString &) {
        mailed.append(address);
        return true;
    });
    QList<tVqxObject *> all;
    for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
        all.append(InvoicesList()->GetItem(i));
    const auto box = [this](bool ok) {
        // The value ok is captured by copy because the callback runs later, when the command shows
        // its box, and by then the parameter of this lambda no longer exists.
        seam.ExpectInputBox([ok](const TInputBoxRequest &, TInputBoxResult &r) { r.OK = ok; },
                            QStringLiteral(u"Wezwanie do zapłaty"));
    };
    const QString nothingDone = QStringLiteral(u"Zakończyłem Szybką Akcję™.\r\nNie wykonałem żadnych czynności.");

    // Printed reminders, every box cancelled: nothing done.
    seam.ExpectMessage(true, QStringLiteral("Vizive Vevev - Wezwania do zapłaty"));
    // The printed reminders raise the printer dialog once, ahead of the three reminder boxes. The
    // mailed ones below queue no such form. The dialog is accepted here, so the zero result comes
    // from the cancelled boxes and not from a cancelled dialog.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
        FindControl<QCheckBox>(form, QStringLiteral("cbNieDrukuj"))->setChecked(true);
        PressButton(form, QStringLiteral("bWydrukuj"));
    });
    for (int i = 0; i < 3; ++i)
        box(false);
    seam.ExpectMessage(true, nothingDone);
    EXPECT_EQ(RunQuickAction(qaWezwania, all, false), 0);

    // Mailed reminders: all cancelled, then two of three sent.
    seam.ExpectMessage(true, QStringLiteral("Vizive Vevev - Wezwania mailowe"));
    for (int i = 0; i < 3; ++i)
        box(false);
    seam.ExpectMessage(true, nothingDone);
    EXPECT_EQ(RunQuickAction(qaWezwaniaMailowe, all, false), 0);
    // Checked before the third run because mailed is not cleared in between: the two addresses
    // found at the end must come from that run alone.
    EXPECT_TRUE(mailed.isEmpty());

    // The boxes are answered in list order, so true, false, true accepts the first and third
    // documents. That gives 2 operations out of 3 and the addresses of buyers 1 and 3.
    seam.ExpectMessage(true, QStringLiteral("Vizive Vevev - Wezwania mailowe"));
    box(true);
    box(false);
    box(true);
    seam.ExpectMessage(true, QStringLiteral(u"Ilość faktur: 3\r\nIlość wykonanych operacji: 2\r\n"));
    EXPECT_EQ(RunQuickAction(qaWezwaniaMailowe, all, false), 2);
    EXPECT_EQ(mailed, (QStringList{QStringLiteral("nabywca1@example.pl"), QStringLiteral("nabywca3@example.pl")}));
    EXPECT_TRUE(seam.AllAnswered());
}

// Documents not yet due are listed in one question ("Nie" the default): "Nie"
// leaves them out, "Tak" sends to them without asking each again.
TEST_F(InvoiceBatch, RemindersBeforeTheDueDateAreAskedAboutOnceForTheBatch)
{
    Invoices(3);
    InstallProgramTemplates();
    // Only the second invoice gets a due date in the future, 14 days ahead, so it should be the
    // only one named in the question.
    static_cast<TFaktura *>(InvoicesList()->GetItem(1))->SetDueDate(Today() + 14);
    QStringList mailed;
    ShellCommands().SendMail.Register([&mailed](const QString &, const QString &address, const QString &,
                                                const QString &, const QString &) {
        mailed.append(address);
        return true;
    });
    QList<tVqxObject *> all;
    for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
        all.append(InvoicesList()->GetItem(i));
    const QString question = QStringLiteral(u"Termin płatności jeszcze nie minął dla tych dokumentów.");
    // The expected line is taken from the document itself, so the test follows the caption's
    // format and checks only which documents are listed.
    const QString listed = static_cast<TCustomFaktura *>(all.at(1))->GetCaptionWithDue();
    // Both answers run over the same invoices. What the previous pass collected, the mailed
    // addresses and the questions with a default of No, must be cleared first or the counts below
    // would add up.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Tak" : "Nie");
        mailed.clear();
        seam.DefaultNoMessages.clear();
        seam.ExpectMessage(true, QStringLiteral("Vizive Vevev - Wezwania mailowe"));
        seam.ExpectMessage(yes, question + QStringLiteral(u" Czy mimo to wysłać do nich wezwania?\r\n") + listed +
                                    QStringLiteral("\r\n"));
        // The number of boxes shows the effect of the answer: \"Nie\" leaves two documents,
        // \"Tak\" keeps all three. No second question about the due date is queued for the third
        // one.
        for (int i = 0; i < (yes ? 3 : 2); ++i)
            seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &) {},
                                QStringLiteral(u"Wezwanie do zapłaty"));
        seam.ExpectMessage(true, QStringLiteral(u"Ilość wykonanych operacji: ") + (yes ? u'3' : u'2'));
        EXPECT_EQ(RunQuickAction(qaWezwaniaMailowe, all, false), yes ? 3 : 2);
        EXPECT_TRUE(seam.AllAnswered());
        // One entry means that the question came once for the whole batch and had \"Nie\" as its
        // default button.
        EXPECT_EQ(seam.DefaultNoMessages.size(), 1);
        EXPECT_EQ(mailed.contains(QStringLiteral("nabywca2@example.pl")), yes);
    }
}

TEST_F(InvoiceBatch, PrintingAsksForThePrinterOnceAndNoDocumentAsksAgain)
{
    Invoices(3);
    QList<tVqxObject *> all;
    for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
        all.append(InvoicesList()->GetItem(i));
    QStringList printed;
    // The check on DialogSuppressed is made inside the handler because the flag is set only while
    // documents are being printed; the test finds it cleared again after the run.
    DocumentsServices().PrintFakturaFormAuto.Register([&printed](tVqxObject *document, bool duplicate) {
        EXPECT_TRUE(PrintState().DialogSuppressed);
        EXPECT_TRUE(duplicate);
        auto *d = static_cast<TCustomFaktura *>(document);
        if (d->Number() == QStringLiteral("F/2"))
            throw Exception(QStringLiteral("Brak papieru"));
        printed.append(d->Number());
        return true;
    });
    // Cancelling the printer dialog ends the action before any document.
    seam.ExpectMessage(true, QStringLiteral("Vizive Vevev - Duplikaty faktur"));
    // The question is answered with yes and the dialog with cancel, so the zero result and the
    // empty printed list are owed to the dialog alone.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_EQ(RunQuickAction(qaDuplikaty, all, false), 0);
    EXPECT_TRUE(printed.isEmpty());

    seam.ExpectMessage(true, QStringLiteral("Vizive Vevev - Duplikaty faktur"));
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
        FindControl<QCheckBox>(form, QStringLiteral("cbNieDrukuj"))->setChecked(true);
        PressButton(form, QStringLiteral("bWydrukuj"));
    });
    seam.ExpectMessage(true, QStringLiteral(u"Ilość faktur: 3\r\nIlość wykonanych operacji: 2\r\n"));
    // The failure of F/2 costs only that document: F/1 and F/3 are printed, the result is 2, and
    // the message of the exception becomes the last line of the log.
    EXPECT_EQ(RunQuickAction(qaDuplikaty, all, false), 2);
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(printed, (QStringList{QStringLiteral("F/1"), QStringLiteral("F/3")}));
    EXPECT_FALSE(PrintState().DialogSuppressed);
    EXPECT_TRUE(ErrorLogLines().last().endsWith(QStringLiteral("\tBrak papieru")));
}

TEST_F(InvoiceBatch, AddressLabelsOfChosenDocumentsReachTheLabelFormInTheirOrder)
{
    Invoice(InvoicesList(), QStringLiteral("F/1"), QStringLiteral("Alfa"));
    Invoice(InvoicesList(), QStringLiteral("F/2"), QStringLiteral("Beta"));
    Invoice(InvoicesList(), QStringLiteral("F/3"), QStringLiteral("Gamma"));
    Invoice(InvoicesList(), QStringLiteral("F/4"), QStringLiteral("Delta"));
    QStringList labels;
    // The handler keeps only the company names, which differ for the four invoices and so identify
    // both the choice and its order.
    AppServices().ShowAddressLabelsFor.Register([&labels](const QList<TDane> &parties) {
        for (const TDane &d : parties)
            labels.append(d.Firma);
    });
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    // This command switches on the mode in which a later action asks which documents to take.
    // Without it, the label command would have no reason to show the selection expected below.
    m->Command(QStringLiteral("Dlawybranychfaktur1"));
    EXPECT_TRUE(m->QuickActionForChosen());
    QStringList listed;
    // The listing is gathered again before it is read. Its order need not be the order in which
    // the invoices were added, so the expected labels are picked from the listing by index.
    m->CollectFilteredDocuments();
    for (tVqxObject *o : m->ListedDocuments())
        listed.append(static_cast<TCustomFaktura *>(o)->DaneKontrahenta->Firma);
    ASSERT_EQ(listed.size(), 4);
    // Rows 0, 2 and 3 are chosen out of four. Leaving a gap at row 1 shows that the labels follow
    // the chosen indexes and are not just the first three documents.
    seam.ExpectMultiSelect(true, {0, 2, 3}, QStringLiteral("Vizive Vevev"));
    m->Command(QStringLiteral("Nalepkiadresowe1"));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(labels, (QStringList{listed[0], listed[2], listed[3]}));

    // Cancelling the choice shows nothing.
    labels.clear();
    seam.ExpectMultiSelect(false, {}, QStringLiteral("Vizive Vevev"));
    // A cancelled selection leaves the command by EVqxIntBreak, so the label service is not
    // reached and labels stays empty.
    EXPECT_THROW(m->Command(QStringLiteral("Nalepkiadresowe1")), EVqxIntBreak);
    EXPECT_TRUE(labels.isEmpty());
}

TEST_F(InvoiceBatch, EarlierYearsMoveToTheArchiveOnNewYearsDayAfterTheBackup)
{
    // The dates stand on the year boundaries. With the clock at 1 January 2008 everything issued
    // before 2008 moves, so 31 December 2007 goes to the archive while 1 January 2008 stays.
    Dated(QStringLiteral("F/1/2006"), EncodeDate(2006, 12, 31));
    Dated(QStringLiteral("F/1/2007"), EncodeDate(2007, 1, 1));
    Dated(QStringLiteral("F/2/2007"), EncodeDate(2007, 12, 31));
    Dated(QStringLiteral("F/1/2008"), EncodeDate(2008, 1, 1));
    SaveAllLists();
    SetFixedClock(QDateTime(QDate(2008, 1, 1), QTime(9, 0)));
    int backups = 0;
    bool cancelBackup = true;
    // The handler captures by reference, so changing cancelBackup later turns the same registered
    // handler from cancelling into succeeding. The flags it checks are those that this command
    // passes; the move by date further down passes a different value for dictionaries.
    ShellCommands().MakeBackup.Register([&](bool ask, bool place, bool exe, bool dictionaries, bool archives) {
        ++backups;
        EXPECT_TRUE(ask && place && archives);
        EXPECT_FALSE(exe || dictionaries);
        if (cancelBackup)
            RaiseUserAbort();
    });
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);

    // Cancelling the backup's file dialog ends the move before anything moves.
    seam.ExpectMessage(true, QStringLiteral(u"Czy przenieść faktury z zeszłych lat do archium?"));
    EXPECT_THROW(m->Command(QStringLiteral("Przeniedoarchiwum1")), EVqxIntBreak);
    // The backup was reached once and its abort came before any change, so both counts are as at
    // the start.
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(InvoicesList()->Count(), 4);
    EXPECT_EQ(InvoiceArchiveList()->Count(), 0);

    cancelBackup = false;
    seam.ExpectMessage(true, QStringLiteral(u"Czy przenieść faktury z zeszłych lat do archium?"));
    // The report's figures follow from the four invoices: 3 moved, 3 now in an archive that was
    // empty, and 1 left on the list.
    seam.ExpectMessage(true, QStringLiteral(u"Operacja wykonana pomyślnie, przeniosłem do archiwum 3 faktur.\r\n"
                                            u"W archiwum masz teraz 3 faktur, a na liście faktur zostało 1 pozycji."));
    m->Command(QStringLiteral("Przeniedoarchiwum1"));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_FALSE(ParseMessageText(seam.Messages().last()).ShowCancel) << "a report offers OK alone";
    EXPECT_EQ(Numbers(InvoicesList()), QStringList{QStringLiteral("F/1/2008")});
    EXPECT_EQ(Numbers(InvoiceArchiveList()),
              (QStringList{QStringLiteral("F/1/2006"), QStringLiteral("F/1/2007"), QStringLiteral("F/2/2007")}));
    // This compares objects, not numbers: a negative index means that the moved document is no
    // longer on the invoices list, so no object belongs to both lists.
    for (qsizetype i = 0; i < InvoiceArchiveList()->Count(); ++i)
        EXPECT_LT(InvoicesList()->IndexOf(InvoiceArchiveList()->GetItem(i)), 0);
    // Both saved and unlocked: read back from their files, they say the same.
    EXPECT_FALSE(InvoicesList()->Locked);
    EXPECT_FALSE(InvoiceArchiveList()->Locked);
    EXPECT_FALSE(InvoicesList()->IsModified());
    // The open module goes first, since it holds the list, then the lists themselves and the
    // retired objects. StartDocumentLists() afterwards makes the lists anew, so what is checked
    // next comes from the files. Pointers to documents taken before this point must not be used
    // again.
    ResetModuleHost();
    FreeDocumentLists();
    FreeRetiredObjects();
    StartDocumentLists();
    EXPECT_EQ(Numbers(InvoicesList()), QStringList{QStringLiteral("F/1/2008")});
    EXPECT_EQ(InvoiceArchiveList()->Count(), 3);

    // Nothing left to move: said so.
    seam.ExpectMessage(true, QStringLiteral(u"zeszłych lat"));
    seam.ExpectMessage(true, QStringLiteral(u"Nie przeniosłem żadnych faktur."));
    // Called directly because the module was closed by the reset above. The clock still stands in
    // 2008 and only F/1/2008 is left, so no document is old enough to move.
    MoveEarlierYearsToArchive();
    EXPECT_TRUE(seam.AllAnswered());
}

// The move is one commit of both files. One that cannot be made (the
// archive's new file cannot be put beside it) writes neither file and keeps
// the documents on the invoices list; one made whose archive file then fails
// to be written stands: the next read finishes it from what waits beside the
// file, and no document is in both lists.
TEST_F(InvoiceBatch, AnArchiveThatCannotBeSavedKeepsTheDocumentsOnTheInvoicesList)
{
    // The pointer is kept so that the test can prove that the same object, and not a copy with the
    // same number, stays on the list after the failed move.
    TFaktura *old = Dated(QStringLiteral("F/1/2006"), EncodeDate(2006, 5, 1));
    Dated(QStringLiteral("F/1/2007"), EncodeDate(2007, 5, 1));
    tVqxList *archive = InvoiceArchiveList();
    archive->Count();
    // The archive starts with a document of its own, so the test can see that a failed move leaves
    // it there and that a completed one adds behind it.
    auto *kept = new TFaktura;
    kept->SetNumber(QStringLiteral("A/1"));
    archive->AddRaw(kept);
    ASSERT_TRUE(archive->Save());
    ASSERT_TRUE(InvoicesList()->Save());
    // Both files are saved first so that there are real bytes to compare. Equal bytes after the
    // failed move show that neither file was rewritten, which comparing the lists in memory could
    // not show.
    const QByteArray invoicesBefore = TTempProgramFolder::ReadFile(InvoicesList()->FileName);
    const QByteArray archiveBefore = TTempProgramFolder::ReadFile(archive->FileName);
    // Runs the move and turns its outcome into text: the message of the exception, or an empty
    // string when the move stands. The condition takes years before 2007, so F/1/2006 goes and
    // F/1/2007 remains.
    const auto moveOld = [] {
        try {
            MoveInvoicesToArchive([](const TCustomFaktura &d) { return YearOf(d.IssueDate()) < 2007; });
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString();
    };

    // Something that is no file where the archive's new bytes would wait.
    const QString waiting = archive->FileName + QStringLiteral(".grupa");
    // A folder with this name prevents a file of the same name from being created, which makes the
    // commit fail before it is made.
    ASSERT_TRUE(QDir().mkpath(waiting));
    EXPECT_TRUE(moveOld().contains(QStringLiteral(u"faktury zostały na liście")));
    // Only an empty folder can be removed this way, so success also shows that nothing was written
    // into it. It must be gone before the second move, which needs the name.
    ASSERT_TRUE(QDir().rmdir(waiting));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(Numbers(InvoicesList()), (QStringList{QStringLiteral("F/1/2006"), QStringLiteral("F/1/2007")}));
    EXPECT_EQ(InvoicesList()->GetItem(0), old);
    EXPECT_EQ(archive->Count(), 1);
    EXPECT_LT(archive->IndexOf(old), 0);
    EXPECT_FALSE(archive->Locked);
    EXPECT_FALSE(InvoicesList()->Locked);
    EXPECT_EQ(TTempProgramFolder::ReadFile(InvoicesList()->FileName), invoicesBefore);
    EXPECT_EQ(TTempProgramFolder::ReadFile(archive->FileName), archiveBefore);

    // The archive's new file vanishes before it can take the old one's place,
    // after the commit was made.
    const QString archiveName = QFileInfo(archive->FileName).fileName();
    // The hook is called with the name of each writing step and acts only at \"synced\". It
    // matches names made of a dot, the archive's file name and another dot, so the invoices file
    // is untouched. Names with a leading dot count as hidden on Unix, hence QDir::Hidden.
    SetDataFileWriteHook([archiveName](const char *step) {
        if (QByteArray(step) != "synced")
            return;
        QDir folder(CurrentIdentityFolder);
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith(u'.' + archiveName + u'.'))
                folder.remove(name);
    });
    seam.ExpectMessage(true, QStringLiteral(u"Niestety, zapisanie danych nie było możliwe."));
    // The empty result means that no exception came out: the user is told that saving failed, yet
    // the move counts as made and both lists in memory already show it.
    EXPECT_EQ(moveOld(), QString());
    // The hook is taken away before the lists are read again, because finishing the interrupted
    // move has to be able to write the archive file.
    SetDataFileWriteHook({});
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(Numbers(InvoicesList()), QStringList{QStringLiteral("F/1/2007")});
    EXPECT_EQ(Numbers(archive), (QStringList{QStringLiteral("A/1"), QStringLiteral("F/1/2006")}));

    // Read again as the next start reads the folder, without a word.
    const qsizetype told = seam.Messages().size();
    ResetModuleHost();
    FreeDocumentLists();
    FreeRetiredObjects();
    StartDocumentLists();
    EXPECT_EQ(Numbers(InvoicesList()), QStringList{QStringLiteral("F/1/2007")});
    EXPECT_EQ(Numbers(InvoiceArchiveList()), (QStringList{QStringLiteral("A/1"), QStringLiteral("F/1/2006")}));
    EXPECT_EQ(seam.Messages().size(), told) << seam.Messages().join(QStringLiteral(" | ")).toStdString();
    // No file with \"grupa\" in its name may remain, or a later start would find an already
    // finished move still waiting.
    EXPECT_EQ(QDir(CurrentIdentityFolder).entryList({QStringLiteral("*grupa*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(InvoiceBatch, OlderThanADateMovesOnlyThePaidOnesWhenAsked)
{
    // F/1 is the only paid invoice. F/2 is dated exactly on the limit and F/3 one day after it, so
    // payment and date can be told apart in the two runs.
    TFaktura *paid = Dated(QStringLiteral("F/1"), EncodeDate(2007, 3, 10));
    paid->SetPaid(true);
    paid->SetMarkedPaid(true);
    Dated(QStringLiteral("F/2"), EncodeDate(2007, 4, 30));
    Dated(QStringLiteral("F/3"), EncodeDate(2007, 5, 1));
    ShellCommands().MakeBackup.Register([](bool, bool, bool, bool dictionaries, bool) { EXPECT_TRUE(dictionaries); });
    seam.ExpectInputBox([](const TInputBoxRequest &request, TInputBoxResult &result) {
        EXPECT_EQ(request.Date, EncodeDate(2007, 4, 30)); // two months back, its last day
        result.OK = true;
        result.Date = request.Date;
        // Turns on the restriction to paid invoices. F/2 meets the date limit but is unpaid, so
        // only F/1 moves and the report says 1.
        result.Bool[0] = true;
    }, QStringLiteral(u"Jakie faktury przenieść?"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy przenieść do archiwum faktury wystawione do 30-04-2007 włącznie ("));
    seam.ExpectMessage(true, QStringLiteral(u"przeniosłem do archiwum 1 faktur."));
    MoveOlderInvoicesToArchive();
    EXPECT_EQ(Numbers(InvoiceArchiveList()), QStringList{QStringLiteral("F/1")});

    // This time the result is left as proposed, without the restriction. F/2 moves because the
    // limit day is included, and F/3 of 1 May stays. The report says 1 again: it counts this move,
    // although the archive now holds two.
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &) {}, QStringLiteral(u"Jakie faktury przenieść?"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy przenieść do archiwum"));
    seam.ExpectMessage(true, QStringLiteral(u"przeniosłem do archiwum 1 faktur."));
    MoveOlderInvoicesToArchive();
    EXPECT_EQ(Numbers(InvoicesList()), QStringList{QStringLiteral("F/3")});
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(InvoiceBatch, SortingByNumberReadsTheFieldsAsNumbersWithinTheMonthAndKeepsEqualKeysInOrder)
{
    // The month comes first, then the number: May gives 3, June gives 2, 10, 10, and July gives 1.
    // Compared as text, 10 would stand before 2. The two invoices numbered 10 have equal keys, so
    // first stays ahead of twin although its date is one day later.
    TFaktura *first = Dated(QStringLiteral("Faktura/10/2007"), EncodeDate(2007, 6, 2));
    Dated(QStringLiteral("Faktura/1/2007"), EncodeDate(2007, 7, 1));
    Dated(QStringLiteral("Faktura/2/2007"), EncodeDate(2007, 6, 20));
    TFaktura *twin = Dated(QStringLiteral("Faktura/10/2007"), EncodeDate(2007, 6, 1));
    Dated(QStringLiteral("Faktura/3/2007"), EncodeDate(2007, 5, 31));
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    m->Command(QStringLiteral("Posortujfakturywgnumeru1"));
    EXPECT_EQ(Numbers(InvoicesList()),
              (QStringList{"Faktura/3/2007", "Faktura/2/2007", "Faktura/10/2007", "Faktura/10/2007", "Faktura/1/2007"}));
    EXPECT_EQ(InvoicesList()->GetItem(2), first);
    EXPECT_EQ(InvoicesList()->GetItem(3), twin);
    // Written at once; the module shown keeps holding its list.
    EXPECT_FALSE(InvoicesList()->NeedsSave());
    EXPECT_TRUE(InvoicesList()->Locked);
    EXPECT_EQ(seam.Messages().size(), 0);

    // Sorting by issue date uses the whole date, so the twins change places: 1 June now comes
    // before 2 June, and 2/2007 of 20 June follows both.
    m->Command(QStringLiteral("Posortujfakturywgdatywystawienia1"));
    EXPECT_EQ(Numbers(InvoicesList()),
              (QStringList{"Faktura/3/2007", "Faktura/10/2007", "Faktura/10/2007", "Faktura/2/2007", "Faktura/1/2007"}));
    EXPECT_EQ(InvoicesList()->GetItem(1), twin);
    // The lists are dropped and read again to show that the new order was written to the file and
    // not only applied in memory.
    ResetModuleHost();
    FreeDocumentLists();
    FreeRetiredObjects();
    StartDocumentLists();
    EXPECT_EQ(Numbers(InvoicesList()),
              (QStringList{"Faktura/3/2007", "Faktura/10/2007", "Faktura/10/2007", "Faktura/2/2007", "Faktura/1/2007"}));
}

// A list longer than one sorted run of the reordering (its runs merged
// pass by pass, each merge a part at a time), in the smallest slices: the
// numbers in their order, equal numbers in the order they had, the picked
// invoice still picked.
TEST_F(InvoiceBatch, SortingAListOfManyRunsMergesThemWholeAndKeepsEqualKeysInOrder)
{
    // 7919 shares no factor with 2500, so the first 2500 steps give each number once in scattered
    // order and the next 2500 repeat them. Each number occurs exactly twice, at i and i + 2500.
    // For i = 1 the remainder is 419, giving F/420/2007, the same as for i = 2501.
    constexpr int kCount = 5000, kKeys = 2500;
    std::vector<TFaktura *> made;
    for (int i = 0; i < kCount; ++i)
        made.push_back(Dated(QStringLiteral("F/%1/2007").arg((i * 7919) % kKeys + 1), EncodeDate(2007, 6, 2)));
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    // The picked invoice has number 2047 and ends up at index 4092, so keeping the pick by
    // position instead of by object would be noticed.
    InvoicesList()->SetCurrent(made[1234]);
    ASSERT_EQ(InvoicesList()->GetCurrent(), made[1234]);
    // The switch stays on until it is turned off, and this fixture does not reset it, so it is
    // limited to the one command.
    UseSmallestStepWorkSlices(true);
    m->Command(QStringLiteral("Posortujfakturywgnumeru1"));
    UseSmallestStepWorkSlices(false);
    tVqxList *list = InvoicesList();
    ASSERT_EQ(list->Count(), kCount);
    std::vector<TFaktura *> expected = made;
    // A stable sort by the middle field serves as the reference. All dates are equal, so the month
    // plays no part, and equal numbers keep the order in which they were made.
    std::stable_sort(expected.begin(), expected.end(), [](TFaktura *a, TFaktura *b) {
        return a->Number().section(u'/', 1, 1).toInt() < b->Number().section(u'/', 1, 1).toInt();
    });
    // Objects are compared, not numbers, because twins with swapped places would have the same
    // numbers. The assertion ends the test at the first difference instead of reporting thousands.
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(list->GetItem(i), expected[size_t(i)]) << i;
    EXPECT_EQ(list->GetCurrent(), made[1234]);
    EXPECT_FALSE(list->NeedsSave());
}

// The batch commands over the invoices list go a slice at a time: run in
// the smallest slices they give what the program's slices (here the whole
// run in one) give; Esc at the command's own progress leaves nothing of it:
// no document moved, no order changed, no label form shown, no CRM entry
// added, both files as they were (the sort also stopped while its new file
// is being written, and the move while both new files are).
enum class TBatchCommand { Archive, ArchiveWriting, Sort, SortWriting, Labels, Crm };
// Whole uses the normal slices, Slices and Esc the smallest ones. Both enums also serve as indexes
// into the name tables of BatchCaseName, so their order must match those tables.
enum class TBatchRun { Whole, Slices, Esc };

struct TBatchCase {
    TBatchCommand Command;
    TBatchRun Run;
};

// Adds parameters to the fixture above, so that one test body can run each command in each way and
// compare the outcomes in a common form.
class BatchInSteps : public InvoiceBatch, public ::testing::WithParamInterface<TBatchCase> {
protected:
    // Done in the destructor so that the switch is also cleared when a failed assertion ends the
    // test early.
    ~BatchInSteps() override { UseSmallestStepWorkSlices(false); }

    QStringList out; // what the labels form and the CRM journal were given

    static QByteArray FileSum(const tVqxList *list) { return TTempProgramFolder::FileSum(list->FileName); }
    // Gives three strings: the invoice numbers, the archive numbers and whatever the handlers
    // received. One comparison thus covers every visible effect, and the expected value named
    // whole below is built in the same shape.
    QStringList State() const
    {
        return {Numbers(InvoicesList()).join(u','), Numbers(InvoiceArchiveList()).join(u','), out.join(u',')};
    }
};

TEST_P(BatchInSteps, ASlicedRunGivesTheWholeRunsResultAndEscLeavesNothingOfIt)
{
    const TBatchCase c = GetParam();
    const char *command = nullptr;
    QString progress;
    switch (c.Command) {
    case TBatchCommand::Archive:
    case TBatchCommand::ArchiveWriting:
        // The invoices are added out of date order. The move keeps the order of the list, so the
        // archive is expected to hold F/1/2007, F/1/2006, F/2/2007 and not a sorted sequence.
        Dated(QStringLiteral("F/1/2007"), EncodeDate(2007, 1, 1));
        Dated(QStringLiteral("F/1/2006"), EncodeDate(2006, 12, 31));
        Dated(QStringLiteral("F/1/2008"), EncodeDate(2008, 1, 1));
        Dated(QStringLiteral("F/2/2007"), EncodeDate(2007, 12, 31));
        SetFixedClock(QDateTime(QDate(2008, 1, 1), QTime(9, 0)));
        ShellCommands().MakeBackup.Register([](bool, bool, bool, bool, bool) {});
        command = "Przeniedoarchiwum1";
        // The progress text decides where Esc strikes: during the choice of invoices or during the
        // writing of the files. The command and its data are the same for both cases.
        progress = c.Command == TBatchCommand::Archive ? QStringLiteral(u"Wybieram faktury")
                                                       : QStringLiteral(u"Zapisuję archiwum i listę faktur");
        break;
    case TBatchCommand::Sort:
    case TBatchCommand::SortWriting:
        Dated(QStringLiteral("Faktura/10/2007"), EncodeDate(2007, 6, 2));
        Dated(QStringLiteral("Faktura/1/2007"), EncodeDate(2007, 7, 1));
        Dated(QStringLiteral("Faktura/2/2007"), EncodeDate(2007, 6, 20));
        Dated(QStringLiteral("Faktura/3/2007"), EncodeDate(2007, 5, 31));
        command = "Posortujfakturywgnumeru1";
        progress = c.Command == TBatchCommand::Sort ? QStringLiteral(u"Przygotowuję listę faktur")
                                                    : QStringLiteral(u"Zapisuję zmiany");
        break;
    case TBatchCommand::Labels:
    case TBatchCommand::Crm:
        Invoice(InvoicesList(), QStringLiteral("F/1"), QStringLiteral("Alfa"));
        Invoice(InvoicesList(), QStringLiteral("F/2"), QStringLiteral("Beta"));
        Invoice(InvoicesList(), QStringLiteral("F/3"), QStringLiteral("Gamma"));
        // These handlers write to a member of the fixture, not to a local, so that State() can
        // read what they were given.
        AppServices().ShowAddressLabelsFor.Register([this](const QList<TDane> &parties) {
            for (const TDane &d : parties)
                out.append(d.Firma);
        });
        // Each entry becomes one line of case name, number, company and amount, such as \"Sprawa
        // F/1 Alfa 12,2\", which is the form that the expected lines are brought to below.
        DocumentsServices().AddCrmEntry.Register([this](const QString &caseName, const QString &, const QString &,
                                                        const QString &, const QString &number, const TDane &party,
                                                        bool, TDateTime, Money amount) {
            out.append(caseName + u' ' + number + u' ' + party.Firma + u' ' + CurrToStrShort(amount));
        });
        if (c.Command == TBatchCommand::Labels) {
            command = "Nalepkiadresowe1";
            progress = QStringLiteral(u"Przygotowuję nalepki adresowe");
        } else {
            command = "ZapiszfiltrowanefakturydoCRM1";
            progress = QStringLiteral(u"Przygotowuję wpisy CRM");
        }
        break;
    }
    // Saved before the command so that both files exist in a known state and their sums can be
    // compared after an Esc.
    ASSERT_TRUE(SaveAllLists());
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    // What the whole run gives: the earlier years in the archive, the
    // numbers in their order, a label and an entry for each listed document
    // in the listing's order.
    QStringList listed;
    // Reading starts below the fixed heading rows, and the cast passes over rows that carry no
    // document. Each line holds number and company, for instance \"F/1 Alfa\".
    for (int row = m->sg->FixedRows(); row < m->sg->RowCount(); ++row)
        if (const auto *d = dynamic_cast<const TCustomFaktura *>(m->sg->RowObject(row)))
            listed.append(d->Number() + u' ' + d->DaneKontrahenta->Firma);
    QStringList whole;
    switch (c.Command) {
    case TBatchCommand::Archive:
    case TBatchCommand::ArchiveWriting:
        whole = {QStringLiteral("F/1/2008"), QStringLiteral("F/1/2007,F/1/2006,F/2/2007"), QString()};
        break;
    case TBatchCommand::Sort:
    case TBatchCommand::SortWriting:
        whole = {QStringLiteral("Faktura/3/2007,Faktura/2/2007,Faktura/10/2007,Faktura/1/2007"), QString(), QString()};
        break;
    case TBatchCommand::Labels:
        // Dropping the text up to the first space turns \"F/1 Alfa\" into \"Alfa\", which is what
        // the label handler stores.
        for (QString &line : listed)
            line = line.section(u' ', 1);
        whole = {QStringLiteral("F/1,F/2,F/3"), QString(), listed.join(u',')};
        break;
    case TBatchCommand::Crm:
        for (QString &line : listed)
            line.prepend(QStringLiteral(u"Sprawa ")).append(QStringLiteral(" 12,2"));
        whole = {QStringLiteral("F/1,F/2,F/3"), QString(), listed.join(u',')};
        break;
    }
    // Guards the comparison: with an empty listing the expected and the received output would both
    // be empty and would agree without showing anything.
    if (c.Command == TBatchCommand::Labels || c.Command == TBatchCommand::Crm) {
        ASSERT_EQ(listed.size(), 3);
    }

    const bool toEnd = c.Run != TBatchRun::Esc;
    if (c.Command == TBatchCommand::Archive || c.Command == TBatchCommand::ArchiveWriting) {
        seam.ExpectMessage(true, QStringLiteral(u"z zeszłych lat"));
        // The closing report is queued only for runs that finish. In an Esc run it would remain
        // unasked and AllAnswered() would fail.
        if (toEnd)
            seam.ExpectMessage(true, QStringLiteral(u"przeniosłem do archiwum 3 faktur."));
    }
    if (c.Command == TBatchCommand::Crm) {
        seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) {
            result.OK = true;
            result.Text[0] = QStringLiteral("Sprawa");
        }, QStringLiteral("Zapisz faktury do CRM"));
        if (toEnd)
            seam.ExpectMessage(true, QStringLiteral(u"Ilość wpisów dodanych do CRM: 3"));
    }
    // Taken after the module is open and just before the command, so that a difference found later
    // can come only from the command itself.
    const QStringList before = State();
    const QByteArray invoicesFile = FileSum(InvoicesList()), archiveFile = FileSum(InvoiceArchiveList());
    // The Esc run needs the smallest slices too: the progress has to appear at least twice before
    // the key is posted, which a run done in one slice would not offer.
    UseSmallestStepWorkSlices(c.Run != TBatchRun::Whole);
    // Esc posted once the command's own progress showed twice, a part of
    // its work done (only in the run that stops); the other runs note the
    // texts alone.
    TEscAtProgress esc(StepWorkText(progress), c.Run == TBatchRun::Esc ? host.get() : nullptr, 2);
    if (c.Run == TBatchRun::Esc) {
        // The stop reaches the caller as EVqxIntBreak. The check of esc.Pressed() is needed beside
        // it, because a break from another cause would otherwise pass as the tested one.
        EXPECT_THROW(m->Command(QString::fromLatin1(command)), EVqxIntBreak);
        EXPECT_TRUE(esc.Pressed()) << esc.Texts.join(u'|').toStdString();
        // Memory and files are checked separately, since a half-finished command could leave the
        // lists right and a file rewritten, or the reverse. NeedsSave() shows further that no
        // unsaved change is pending.
        EXPECT_EQ(State(), before);
        EXPECT_EQ(FileSum(InvoicesList()), invoicesFile);
        EXPECT_EQ(FileSum(InvoiceArchiveList()), archiveFile);
        EXPECT_FALSE(InvoiceArchiveList()->Locked);
        EXPECT_FALSE(InvoicesList()->NeedsSave());
    } else {
        m->Command(QString::fromLatin1(command));
        EXPECT_EQ(State(), whole);
        // The smallest slices showed the command's progress. Whether the
        // whole run shows it is the machine's speed: on a busy one its slice
        // can end before the few documents are done, so it is not asked.
        if (c.Run == TBatchRun::Slices) {
            EXPECT_TRUE(esc.Texts.contains(StepWorkText(progress))) << esc.Texts.join(u'|').toStdString();
        }
    }
    EXPECT_TRUE(seam.AllAnswered());
}

std::string BatchCaseName(const ::testing::TestParamInfo<TBatchCase> &info)
{
    // A value added to either enum needs its name at the same position here, as the lookup has no
    // bounds check. The pair SortWriting and Esc gives the name SortWritingEsc.
    static const char *const commands[] = {"Archive", "ArchiveWriting", "Sort", "SortWriting", "Labels", "Crm"};
    static const char *const runs[] = {"Whole", "Slices", "Esc"};
    return std::string(commands[int(info.param.Command)]) + runs[int(info.param.Run)];
}

// The nested loops pair the six commands with the three ways of running, which makes 18 cases. A
// new command must be added to this list as well as to the enum, or it is not run.
INSTANTIATE_TEST_SUITE_P(
    Commands, BatchInSteps,
    ::testing::ValuesIn([] {
        std::vector<TBatchCase> cases;
        for (TBatchCommand command :
             {TBatchCommand::Archive, TBatchCommand::ArchiveWriting, TBatchCommand::Sort, TBatchCommand::SortWriting,
              TBatchCommand::Labels, TBatchCommand::Crm})
            for (TBatchRun run : {TBatchRun::Whole, TBatchRun::Slices, TBatchRun::Esc})
                cases.push_back({command, run});
        return cases;
    }()),
    BatchCaseName);

} // namespace
