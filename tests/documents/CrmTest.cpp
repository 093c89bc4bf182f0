// The CRM journal: the editor's date check and the new entry of the
// new-document tree, the module's filter, colours, totals and links, an
// entry's print fields and stored form, the letter, content from a file, the
// scheduler export, and the client dossier over several lists.
#include "documents/ListModuleTestSupport.h"
#include "support/ErrorText.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "data/DataLayerStartup.h"
#include "data/DataLists.h"
#include "data/VqxStream.h"
#include "documents/CRM_DossierKlienta.h"
#include "documents/Crm.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/ModulCRM.h"
#include "documents/ModulFaktury.h"
#include "contacts/ModulKontrahenci.h"
#include "documents/NowyCRM.h"
#include "app/AppServices.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "app/PrintTemplates.h"
#include "printing/PrintingStartup.h"
#include "shell/RaporcikDokumenty.h"
#include "ui/ClickableLabel.h"
#include "ui/DateEdit.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "documents/DocumentsParts.h"
#include "ui/StepWork.h"
#include "EscAtProgress.h"

#include <QCheckBox>
#include <QSet>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Fixture for the CRM journal tests. Its constructor starts the journal, makes AddCrmEntryToList
// the handler for new entries, and adds the user's own firm and one contractor; the destructor
// frees the journal again. Tests fill the list through Entry or ThreeEntries, then drive forms and
// modules, queuing the answers to dialogs on seam before the call that raises them. A test
// imitates a restart by calling FreeCrm and StartCrm in turn, after which the list holds newly
// loaded objects.
class Crm : public ListModuleTest {
protected:
    Crm()
    {
        // Period "- wszystko" in every filter bar.
        Opcje().WybierajWszystko = true;
        StartCrm();
        DocumentsServices().AddCrmEntry.Register(AddCrmEntryToList);
        auto *user = new tVqxItem;
        // This name is what the letter test looks for on the printed page as the sender's firm.
        user->Dane.Firma = user->Dane.Nazwa = QStringLiteral("Moja Firma");
        user->Dane.Miasto = QStringLiteral("Nysa");
        UsersList()->Add(user);
        client.ID = QStringLiteral("ALFA");
        client.Firma = client.Nazwa = QStringLiteral("Alfa Sp.");
        client.NIP = QStringLiteral("123-456-32-18");
        client.Kod = QStringLiteral("00-001");
        client.Miasto = QStringLiteral("Opole");
        client.Email = QStringLiteral("biuro@alfa.pl");
        AddContractor(client);
    }
    ~Crm() override { FreeCrm(); }

    // Adds an entry through the same function the program registers, then switches on the given
    // flags by calling each setter with true. Without a party the entry belongs to client. The
    // content is "Treść " plus the subject, which the print field and cancel tests compare
    // literally.
    TCRM *Entry(const QString &subject, TDateTime date, const char *amount,
                std::initializer_list<void (TCRM::*)(bool)> flags,
                const TDane *party = nullptr)
    {
        AddCrmEntryToList(subject, QString(), QStringLiteral("Treść ") + subject, QString(), QString(),
                          party ? *party : client, false, date, Zl(amount));
        // The new entry is fetched as the last raw item, so this relies on the add appending to
        // the raw list.
        auto *e = dynamic_cast<TCRM *>(CrmList()->RawItem(CrmList()->RawCount() - 1));
        for (auto flag : flags)
            (e->*flag)(true);
        return e;
    }
    // The three entries of the module's cases.
    void ThreeEntries()
    {
        // The three differ in kind, state, age and amount so that each check can tell them apart:
        // A is important and open, B is done, C is cancelled. Changing an amount or flag here
        // changes the footer, colour and filter figures expected below.
        a = Entry(QStringLiteral("Telefon A"), Today(), "1234,56", {&TCRM::SetImportant, &TCRM::SetTelephone});
        b = Entry(QStringLiteral("Wizyta B"), Today() - 5, "200", {&TCRM::SetVisit, &TCRM::SetDone});
        c = Entry(QStringLiteral("Zakup C"), Today() - 10, "100", {&TCRM::SetPurchase, &TCRM::SetCancelled});
    }
    // Counts the rows that carry an object. Row 0 is the header and is skipped; the footer has no
    // object, so it adds nothing and an empty listing gives 0.
    static int BodyRows(const TVqxGrid &sg)
    {
        int rows = 0;
        for (int row = 1; row < sg.RowCount(); ++row)
            rows += sg.RowObject(row) != nullptr;
        return rows;
    }
    TeModulCRM *Module()
    {
        auto *m = Open<TeModulCRM>(208);

        return m;
    }

    // Both the registered contractor and the default party of Entry, so tests can compare stored
    // entries with it field by field.
    TDane client;
    // Null until ThreeEntries runs. They point into the list that was current then; after FreeCrm
    // and StartCrm, fetch entries from CrmList() again instead.
    TCRM *a = nullptr, *b = nullptr, *c = nullptr;
};

// The form handler runs inside OpenNewDocument, so it is queued first. Within one showing it
// presses nOK twice: with date 0, which must give the message and add nothing, and with today's
// date, which must close the form and add the entry.
TEST_F(Crm, EditorRefusesDateZeroAndTheTreeAddsTodaysEntryForTheCurrentContractor)
{
    seam.ExpectForm(QStringLiteral("TeNowyCRM"), [this](TVqxForm &form) {
        auto &f = static_cast<TeNowyCRM &>(form);
        EXPECT_EQ(f.eData->Date(), Today());
        f.eNazwa->setText(QStringLiteral("Oferta"));
        f.eData->SetDate(0);
        // Queued before the press because the message comes up while nOK is being handled.
        seam.ExpectMessage(true, QString::fromUtf16(u"Podaj poprawną datę!"));
        PressButton(form, QStringLiteral("nOK"));
        EXPECT_EQ(f.ModalResult(), mrNone) << "the form stays open";
        EXPECT_EQ(CrmList()->Count(), 0);
        f.eData->SetDate(Today());
        f.cbWazne->setChecked(true);
        PressButton(form, QStringLiteral("nOK"));
    });
    EXPECT_TRUE(OpenNewDocument(1));
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(CrmList()->Count(), 1);
    auto *e = dynamic_cast<TCRM *>(CrmList()->GetItem(0));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Subject(), QStringLiteral("Oferta"));
    EXPECT_EQ(e->EntryDate(), Today());
    EXPECT_EQ(e->Dane.Firma, QStringLiteral("Alfa Sp."));
    EXPECT_TRUE(e->Important());
    EXPECT_EQ(CurrentCrmEntry(), e);
    // Saved with the dialog: after a restart the entry is in the journal.
    FreeCrm();
    StartCrm();
    // The pointer e belonged to the list freed above, so the reloaded entry is looked up anew.
    ASSERT_EQ(CrmList()->Count(), 1);
    EXPECT_EQ(dynamic_cast<TCRM *>(CrmList()->GetItem(0))->Subject(), QStringLiteral("Oferta"));
}

TEST_F(Crm, ModuleListsFiltersColoursAndTotals)
{
    ThreeEntries();
    auto *m = Module();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(BodyRows(*m->sg), 3);
    // Rows are found by their object, so the checks do not depend on the order in which the module
    // sorts the entries.
    const int rowA = RowOf(*m->sg, a), rowC = RowOf(*m->sg, c);
    EXPECT_EQ(m->sg->CellStyle(rowA, 3).Background, QColor(0xFF, 0xF0, 0xC2));
    EXPECT_EQ(m->sg->CellStyle(RowOf(*m->sg, b), 3).Background, QColor(0xD4, 0xE9, 0xD8));
    // The cancelled entry is shown struck through.
    EXPECT_TRUE(m->sg->Cell(rowC, 3).startsWith(QStringLiteral("<s>"))) << m->sg->Cell(rowC, 3).toStdString();
    // The subject goes into a link, so its space has to appear as %20.
    EXPECT_TRUE(m->sg->Cell(rowA, 4).contains(QStringLiteral("mailto:biuro@alfa.pl?SUBJECT=Telefon%20A&BODY=")));
    const int footer = m->sg->RowCount() - 1;
    // 1234,56 of A plus 200 of B makes 1434,56; the 100 of the cancelled C stays out of the sum.
    EXPECT_EQ(Plain(m->sg->Cell(footer, 2)), QString::fromUtf16(u"1.434,56 zł"));
    EXPECT_EQ(Plain(m->sg->Cell(footer, 5)), QStringLiteral("1"));
    // Column 6 totals 0 although C's own cell there reads TAK!, in line with its amount being left
    // out above.
    EXPECT_EQ(Plain(m->sg->Cell(footer, 6)), QStringLiteral("0"));
    // C's purchase link names no invoice.
    EXPECT_TRUE(m->sg->Cell(rowC, 6).contains(QStringLiteral("TAK!")));
    EXPECT_EQ(ErrorTextOf([m] { m->sgAnchorClick(6, QString()); }),
              QString::fromUtf16(u"Nie znalazłem dokumentu o numerze ."));
    // Two kind boxes: only entries with both flags.
    Entry(QStringLiteral("D"), Today(), "0", {&TCRM::SetTelephone, &TCRM::SetVisit});
    // A has the telephone flag alone and B the visit flag alone. A filter joining the boxes with
    // "or" would show A, B and D, three rows; the expected single row is D.
    m->cbTelefon->setChecked(true);
    m->cbWizyta->setChecked(true);
    m->RefreshList();
    EXPECT_EQ(BodyRows(*m->sg), 1);
    m->cbTelefon->setChecked(false);
    m->cbWizyta->setChecked(false);
    // The text matches the party's town, Opole, despite the lower case, and all four entries share
    // that party.
    m->eNazwa->setText(QStringLiteral("opole"));
    m->RefreshList();
    EXPECT_EQ(BodyRows(*m->sg), 4) << "the client filter finds any part of the party";
    m->eNazwa->setText(QStringLiteral("Beta"));
    m->RefreshList();
    EXPECT_EQ(BodyRows(*m->sg), 0);
}

// Two checks on the same entries: the text fields an entry offers to printing, and a save, reload
// and save that must give the same bytes.
TEST_F(Crm, PrintFieldsInOrderAndTheStoredFormWritesBackIdentical)
{
    ThreeEntries();
    QStringList fields;
    a->FillStdPola(fields);
    // The party's fields come first, so the entry's own must start after index 0. Comparing the
    // whole tail from there also proves that flags not set, such as the visit, produce no field.
    const qsizetype first = fields.indexOf(QStringLiteral("NAZWA=Telefon A"));
    ASSERT_GT(first, 0);
    EXPECT_TRUE(fields.first().startsWith(QStringLiteral("KLIENT")));
    EXPECT_EQ(fields.mid(first),
              (QStringList{QStringLiteral("NAZWA=Telefon A"), QString::fromUtf16(u"TREŚĆ=Treść Telefon A"),
                           QStringLiteral("DATA=14-06-2007"), QString::fromUtf16(u"KWOTA=1.234,56 zł"),
                           QString::fromUtf16(u"WAŻNE=TAK"), QStringLiteral("TELEFON=TAK")}));
    ASSERT_TRUE(CrmList()->Save());
    QFile file(CrmList()->FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The same QFile is opened again below, and opening one that is still open fails. Closing also
    // releases the file before the second save.
    file.close();
    FreeCrm();
    StartCrm();
    ASSERT_EQ(CrmList()->Count(), 3);
    EXPECT_EQ(dynamic_cast<TCRM *>(CrmList()->GetItem(0))->Dane.NIP, client.NIP);
    // Nothing was edited after loading, so the list is marked by hand to make Save write.
    // Otherwise the comparison could pass on the untouched first file.
    CrmList()->MarkModified();
    ASSERT_TRUE(CrmList()->Save());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

TEST_F(Crm, LetterUsesTheEntrysClientAndKeepsItsFieldsInTheIdentityFolder)
{
    RegisterPrintingParts();
    InstallProgramTemplates();
    TDane other;
    other.Firma = other.Nazwa = QStringLiteral("Beta Klient");
    // The party differs from the registered contractor on purpose: a letter built from the
    // contractor would show "Alfa Sp." and fail below.
    TCRM *e = Entry(QStringLiteral("Przypomnienie"), Today(), "0", {&TCRM::SetLetter}, &other);
    {
        TPrintSwitches quiet(true, true);
        PrintCrmLetter(e);
    }
    ASSERT_EQ(LastPrintoutPages().size(), 1u);
    const QString page = PageTexts(*LastPrintoutPages().front()).join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("Beta Klient"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Alfa Sp."))) << "the entry's client, not the current contractor";
    EXPECT_TRUE(page.contains(QStringLiteral("Przypomnienie")));
    EXPECT_TRUE(page.contains(QStringLiteral("Moja Firma")));
    EXPECT_TRUE(QFile::exists(CurrentIdentityFolder + QStringLiteral("ccx.txt")));
}

TEST_F(Crm, ContentFromAFileIsTakenBackWhenTheEditorIsCancelled)
{
    ThreeEntries();
    auto *m = Module();
    ASSERT_NE(m, nullptr);
    // The menu command works on the current row, so A is selected first.
    m->sg->SetCurrentCell(RowOf(*m->sg, a), 1);
    const QString name = m_home.Root() + QStringLiteral("pismo.txt");
    QFile out(name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("Nowa tresc");
    // Closing flushes the buffered text to disk before the command reads the file.
    out.close();
    // The question, the file dialog and the editor all come up within the one click call, so their
    // answers are queued ahead of it.
    seam.ExpectMessage(true, QString::fromUtf16(u"Czy zastąpić dotychczasową treść pisma?"));
    seam.ExpectOpenFile(name, QStringLiteral("Tresc pisma"));
    seam.ExpectForm(QStringLiteral("TeNowyCRM"), [](TVqxForm &form) {
        EXPECT_EQ(static_cast<TeNowyCRM &>(form).mTresc->toPlainText(), QStringLiteral("Nowa tresc"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    m->Wprowadtrepismazpliku1Click();
    ASSERT_TRUE(seam.AllAnswered());
    // The editor did show the file's text, so the old content here proves that cancelling put it
    // back.
    EXPECT_EQ(a->Content(), QStringLiteral("Treść Telefon A"));
}

TEST_F(Crm, SchedulerExportOnceUntilTheEntryChanges)
{
    ThreeEntries();
    // No scheduler handler is registered yet, so the export must report the part as unavailable.
    EXPECT_EQ(ErrorTextOf([this] { ExportCrmToScheduler(a); }),
              QStringLiteral(u"Ta część programu jest niedostępna: terminarz."));
    QStringList scheduler;
    DocumentsServices().CrmSchedulerEntry.Register([&](bool add, bool, TDateTime date, Money amount, const QString &text,
                                              const TDane &) {
        const QString key = text + u'|' + FormatDateShort(date) + u'|' + MoneyToText(amount);
        if (add)
            scheduler << key;
        return scheduler.contains(key) ? key : QString();
    });
    seam.ExpectMessage(true, QString::fromUtf16(u"%Ten wpis został pomyślnie wyeksportowany do Terminarza."));
    ExportCrmToScheduler(a);
    EXPECT_EQ(ErrorTextOf([this] { ExportCrmToScheduler(a); }),
              QString::fromUtf16(u"Ten wpis został już wyeksportowany do Terminarza!\r\nCRM: Telefon A|14-06-2007|"
                                 u"1.234,56 zł"));
    a->SetAmount(Zl("1000"));
    seam.ExpectMessage(true, QString::fromUtf16(u"pomyślnie"));
    ExportCrmToScheduler(a);
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(scheduler.size(), 2);
}

TEST_F(Crm, DossierMergesTheListsOldestFirstAndNamesAListThatFailed)
{
    TFaktura *f1 = Invoice(InvoicesList(), QStringLiteral("F/1"), QStringLiteral("Alfa Sp."));
    TFaktura *f2 = Invoice(InvoicesList(), QStringLiteral("F/2"), QStringLiteral("Alfa Sp."));
    TFaktura *old = Invoice(InvoiceArchiveList(), QStringLiteral("F/9/2006"), QStringLiteral("Alfa Sp."));
    Invoice(InvoicesList(), QStringLiteral("F/3"), QStringLiteral("Gamma"));
    for (TFaktura *f : {f1, f2, old})
        f->DaneKontrahenta = client;
    // The dates set the expected order: 300 days back for the archived invoice, 3 for F/1, 1 for
    // the entry. F/2 keeps the date Invoice gave it and sorts last. F/3 belongs to another firm
    // and must not be found.
    f1->SetIssueDate(Today() - 3);
    old->SetIssueDate(Today() - 300);
    Entry(QStringLiteral("Rozmowa"), Today() - 1, "50", {&TCRM::SetTelephone});

    TStringsWithObjects found;
    ASSERT_EQ(CollectPartyDocuments(found, client, 0, 0), 4);
    QStringList order;
    for (const TStringWithObject &s : found) {
        TvqxStdDane d;
        dynamic_cast<TVqxCommonObject *>(s.Object)->GetStdDane(d);
        // A CRM entry has no number, so its title stands in for it in the comparison.
        order << (d.Numer.isEmpty() ? d.Tytul : d.Numer);
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("F/9/2006"), QStringLiteral("F/1"), QStringLiteral("Rozmowa"),
                                  QStringLiteral("F/2")}))
        << order.join(u',').toStdString();

    // Through the slot every module calls.
    seam.ExpectForm(QStringLiteral("TeCRM_DossierKlienta"), [](TVqxForm &form) {
        auto &d = static_cast<TeCRM_DossierKlienta &>(form);
        d.FormShow();
        EXPECT_EQ(d.Count(), 4);
        EXPECT_TRUE(d.lbInfo->Caption().contains(QString::fromUtf16(u"Ilość znalezionych dokumentów: 4")));
        const int footer = d.sg->RowCount() - 1;
        // The entry brings 50, so the three invoices make up the other 36,60. That share comes
        // from the lines Invoice puts in, and changes with them.
        EXPECT_EQ(HtmlToText(d.sg->Cell(footer, 4)).simplified(), QString::fromUtf16(u"86,60 zł"));
        d.SetModalResult(mrOk);
    });
    DocumentsServices().ShowContractorDossier(client);
    ASSERT_TRUE(seam.AllAnswered());

    TDane nobody;
    nobody.Firma = nobody.Nazwa = QStringLiteral("Nikt");
    seam.ExpectForm(QStringLiteral("TeCRM_DossierKlienta"), [](TVqxForm &form) {
        auto &d = static_cast<TeCRM_DossierKlienta &>(form);
        d.FormShow();
        EXPECT_TRUE(d.lbInfo->Caption().contains(
            QString::fromUtf16(u"Dla tego klienta nie znalazłem żadnych informacji.")));
        d.SetModalResult(mrOk);
    });
    // No contractor of this fixture has this ID; the dossier must still open and say that nothing
    // was found.
    DigestSources().ContractorDossier(QStringLiteral("999"));
    ASSERT_TRUE(seam.AllAnswered());
}

TEST_F(Crm, TheInvoicesAndContractorsModulesOpenTheDossier)
{
    TFaktura *f = Invoice(InvoicesList(), QStringLiteral("F/1"), QStringLiteral("Alfa Sp."));
    f->DaneKontrahenta = client;
    QStringList opened;
    // Queues one dossier form per call, so it is called before each click. The handler records the
    // party's firm, which shows that both modules pass on the right client.
    const auto expectDossier = [&] {
        seam.ExpectForm(QStringLiteral("TeCRM_DossierKlienta"), [&opened](TVqxForm &form) {
            opened << static_cast<TeCRM_DossierKlienta &>(form).Party().Firma;
            form.SetModalResult(mrOk);
        });
    };
    auto *invoices = Open<TeModulFaktury>(212);
    ASSERT_NE(invoices, nullptr);
    expectDossier();
    invoices->sgAnchorClick(RowOf(*invoices->sg, f), QStringLiteral("N:1"));
    std::unique_ptr<TeModulKontrahenci> contractors(CreateForm<TeModulKontrahenci>());
    contractors->show();
    contractors->sg->SetCurrentCell(1, 1);
    expectDossier();
    contractors->bDossierClick();
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Alfa Sp."), QStringLiteral("Alfa Sp.")}));
}

// "Nalepki adresowe" gathers the listed entries' parties a slice at a time:
// in the smallest slices the label form gets what the whole run gives it,
// one label per listed entry in the listing's order; Esc at that progress
// shows no form.
TEST_F(Crm, TheLabelsOfTheListedEntriesAreGatheredInSlicesAndEscShowsNoForm)
{
    TDane beta = client, gamma = client;
    beta.Firma = QStringLiteral("Beta");
    gamma.Firma = QStringLiteral("Gamma");
    Entry(QStringLiteral("A"), Today(), "1", {});
    Entry(QStringLiteral("B"), Today() - 1, "1", {}, &beta);
    Entry(QStringLiteral("C"), Today() - 2, "1", {}, &gamma);
    QStringList labels;
    // Appends to labels, so the list must be cleared between runs.
    AppServices().ShowAddressLabelsFor.Register([&labels](const QList<TDane> &parties) {
        for (const TDane &d : parties)
            labels.append(d.Firma);
    });
    TeModulCRM *m = Module();
    ASSERT_NE(m, nullptr);
    // Restores the normal slice size when the test ends, even if an ASSERT returns early, so later
    // tests are not left with the smallest slices.
    struct TSlicesBack {
        ~TSlicesBack() { UseSmallestStepWorkSlices(false); }
    } back;
    const QString progress = StepWorkText(QStringLiteral(u"Przygotowuję nalepki adresowe"));
    m->bDrukujNalepkiClick();
    const QStringList whole = labels;
    ASSERT_EQ(whole.size(), 3);
    // Three different names make the later comparison sensitive to order as well as to missing or
    // repeated labels.
    ASSERT_EQ(QSet<QString>(whole.begin(), whole.end()).size(), 3);
    labels.clear();
    UseSmallestStepWorkSlices(true);
    {
        // With no form given, this just records the progress texts. Seeing the text here proves
        // that the sliced run reaches the progress at which Esc is pressed next.
        TEscAtProgress shown(progress, nullptr);
        m->bDrukujNalepkiClick();
        EXPECT_TRUE(shown.Texts.contains(progress));
    }
    EXPECT_EQ(labels, whole);
    labels.clear();
    // The smallest slices are still in force, so the gathering pauses often enough for Esc to
    // break it off; the exception must leave before any party reaches the label handler.
    TEscAtProgress esc(progress, m, 2);
    EXPECT_THROW(m->bDrukujNalepkiClick(), EVqxIntBreak);
    EXPECT_TRUE(esc.Pressed());
    EXPECT_TRUE(labels.isEmpty());
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace
