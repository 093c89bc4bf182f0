// Every road by which a user confirms stored data leaves it on disk: every
// command of the party lists, every new-document dialog and the editor of
// every stored document through OK, each list read afresh from its file
// after each of them holds what the program holds.
#include "SweepFixture.h"

#include "app/GridService.h"
#include "app/NewDocRegistry.h"
#include "app/WyborKontrahenta.h"
#include "contacts/ModulKontrahenci.h"
#include "data/CommonObject.h"
#include "data/DataCommit.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"
#include "data/VqxStream.h"
#include "shell/ModulUzytkownicy.h"
#include "shell/WyborUzytkownika.h"
#include "support/StoredCopy.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/SlotGuard.h"
#include "ui/VqxForm.h"
#include "ui/VqxGrid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <memory>

namespace ConfirmedRoadsTestFile {

namespace {


// Answers every question with Yes and every input box and list with its
// preset values, and closes every form with its OK button (after Fill, when
// set), up to three forms deep; a form that stays open is cancelled. Files,
// folders and passwords are still refused.
class TConfirmingSeam : public TRecordingSeam {
public:
    bool MessageDialog(const QString &text) override
    {
        Shown << text;
        return true;
    }
    TInputBoxResult InputBox(const TInputBoxRequest &request) override
    {
        TInputBoxResult r;
        r.OK = true;
        r.Text = request.Text;
        r.Date = request.Date;
        r.Amount = request.Amount;
        r.Bool = request.Bool;
        r.Int = request.Int;
        return r;
    }
    TMegaInputBoxResult MegaInputBox(const TMegaInputBoxRequest &request) override
    {
        return {true, request.Text, request.Bool, request.Date, request.Amount};
    }
    int PickFromList(const QStringList &entries, const QString &, const QString &, int startIndex) override
    {
        return entries.isEmpty() ? -1 : qBound(0, startIndex, int(entries.size()) - 1);
    }
    int RunModal(TVqxForm &form) override
    {
        Shown << form.objectName();
        if (m_depth >= 3)
            return mrCancel;
        ++m_depth;
        form.BeginScriptedModal();
        if (Fill)
            Fill(form);
        if (QAbstractButton *ok = OkButton(form))
            ok->click();
        const int result = form.EndScriptedModal();
        --m_depth;
        if (result == mrOk)
            Confirmed << form.objectName();
        return result == mrNone ? mrCancel : result;
    }

    std::function<void(TVqxForm &)> Fill;
    QStringList Confirmed; // the forms that closed with OK

private:
    // The button that confirms the form: a button of the OK kind or result,
    // else its default button.
    static QAbstractButton *OkButton(TVqxForm &form)
    {
        const auto usable = [&form](QAbstractButton *b) { return b->isVisibleTo(&form) && b->isEnabled(); };
        for (TvqxColorButton *b : form.findChildren<TvqxColorButton *>())
            if (usable(b) && ParentForm(b) == &form && (b->Kind() == bkOK || b->ModalResult() == mrOk))
                return b;
        for (QPushButton *b : form.findChildren<QPushButton *>())
            if (usable(b) && ParentForm(b) == &form && b->isDefault())
                return b;
        return nullptr;
    }
    int m_depth = 0;
};

// Each object of a list as the object stream writes it once read back (what
// reading fills in, such as a party's derived ID, is then there on both
// sides).
QList<QByteArray> StreamedEntries(tVqxList &list)
{
    QList<QByteArray> entries;
    for (qsizetype i = 0; i < list.Count(); ++i) {
        tVqxStream written;
        written.WriteObject(list.RawItem(i), nullptr);
        tVqxStream read(written.Bytes());
        const std::unique_ptr<TVqxPersistent> back = read.ReadObject(nullptr);
        tVqxStream again;
        again.WriteObject(back.get(), nullptr);
        entries << again.Bytes();
    }
    return entries;
}

// The names of a party list's entries, in order.
QStringList PartyNames(tVqxList &list)
{
    QStringList names;
    for (qsizetype i = 0; i < list.Count(); ++i)
        if (auto *party = dynamic_cast<tVqxItem *>(list.GetItem(i)))
            names << party->Dane.Firma;
    return names;
}

class ConfirmedRoads : public TSweepFixture {
protected:
    ~ConfirmedRoads() override { cancelling.reset(); }

    // One of each: the issuing firm, a contractor, a tax office, every kind
    // of sales document, a purchase, the warehouse notes, a stocktaking
    // prepared and one settled, an order; issued today, due in two weeks.
    void Start()
    {
        StartMainWindow([] { KeepPartiesAndDocuments({0, 14}); });
        cancelling = std::make_unique<TRecordingSeam>();
    }

    std::unique_ptr<TRecordingSeam> cancelling;
};

// What the user confirmed is on disk when the road returns: the list read
// afresh from its file (and its journal) holds each object as the program
// holds it.
void ExpectStoredAsLive(tVqxList &list, const QString &road)
{
    SCOPED_TRACE(road.toStdString() + " / " + list.FileName.toStdString());
    EXPECT_TRUE(ListChangesDurable(list));
    EXPECT_EQ(StreamedEntries(*ReadStoredCopy(list)), StreamedEntries(list));
}

TEST_F(ConfirmedRoads, EveryConfirmedRoadLeavesItsChangeOnDisk)
{
    Start();
    ASSERT_NE(form, nullptr);
    cancelling.reset();
    TConfirmingSeam confirming;
    const auto click = [](QWidget *control) {
        if (auto *label = qobject_cast<TvqxClickableLabel *>(control))
            QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->click();
    };
    const auto typeInto = [](const char *name, const QString &text) {
        return [name, text](TVqxForm &f) {
            if (auto *edit = f.findChild<QLineEdit *>(QString::fromLatin1(name)))
                edit->setText(text);
        };
    };

    // Every command of every party list: add, edit, copy, move, delete.
    struct TPartyForm {
        std::function<TPartyListForm *()> Make;
        std::function<tVqxList *()> List;
    };
    const QList<TPartyForm> partyForms{
        {[] { return CreateForm<TeModulKontrahenci>(); }, [] { return ContractorsList(); }},
        {[] { return CreateForm<TeWyborKontrahenta>(); }, [] { return ContractorsList(); }},
        {[] { return CreateForm<TeModulUzytkownicy>(); }, [] { return UsersList(); }},
        {[] { return CreateForm<TeWyborUzytkownika>(); }, [] { return UsersList(); }},
    };
    for (const TPartyForm &p : partyForms) {
        std::unique_ptr<TPartyListForm> f(p.Make());
        const QString name = f->objectName();
        SCOPED_TRACE(name.toStdString());
        f->show();
        tVqxList &list = *p.List();
        const auto stored = [&list] { return PartyNames(*ReadStoredCopy(list)); };
        const auto select = [&f](tVqxObject *party) {
            ASSERT_TRUE(SelectGridObject(f->sg, party));
            f->sgClick();
        };

        confirming.Fill = typeInto("eFirma", name + QStringLiteral(" nowy"));
        click(f->lbDodajNowego);
        auto *added = dynamic_cast<tVqxItem *>(list.GetCurrent());
        ASSERT_NE(added, nullptr);
        EXPECT_TRUE(stored().contains(name + QStringLiteral(" nowy")));
        ExpectStoredAsLive(list, name + QStringLiteral(" / Dodaj nowego"));

        select(added);
        confirming.Fill = typeInto("eDzial", QStringLiteral("Zakupy"));
        click(f->lbEdycja);
        EXPECT_EQ(added->Dane.Dzial, QStringLiteral("Zakupy"));
        ExpectStoredAsLive(list, name + QStringLiteral(" / Edytuj dane"));

        select(added);
        confirming.Fill = typeInto("eFirma", name + QStringLiteral(" kopia"));
        click(f->lbDodajKopie);
        EXPECT_TRUE(stored().contains(name + QStringLiteral(" kopia")));
        ExpectStoredAsLive(list, name + QStringLiteral(" / Dodaj kopię"));

        if (auto *up = f->findChild<TvqxColorButton *>(QStringLiteral("bPrzenieswGore"))) {
            const QStringList before = PartyNames(list);
            click(up);
            EXPECT_NE(PartyNames(list), before);
            ExpectStoredAsLive(list, name + QStringLiteral(" / w górę"));
        }

        select(list.GetCurrent());
        confirming.Fill = nullptr;
        click(f->bUsun);
        EXPECT_FALSE(stored().contains(name + QStringLiteral(" kopia")));
        ExpectStoredAsLive(list, name + QStringLiteral(" / Usuń"));
    }

    // Every new-document dialog through OK, as the start page's tree opens it.
    int newForms = 0;
    for (int index = 0; index < NowModulCount; ++index) {
        const TNowModul &entry = GetNowModul(index);
        if (!IsNewDocumentFormRegistered(index) || entry.Kind == 0)
            continue;
        ++newForms;
        RunCommand([index] { OpenNewDocument(index); });
        CloseStrays();
        EXPECT_FALSE(AnyListLeftUnsaved()) << entry.Name.toStdString();
        if (tVqxList *list = FindListByKind(entry.Kind))
            ExpectStoredAsLive(*list, entry.Name);
    }
    EXPECT_GT(newForms, 20);

    // The editor of every stored document of the data set through OK.
    for (tVqxList *list : {InvoicesList(), PurchasesList(), WarehouseNotesList(), CustomerOrdersList(),
                           SupplierOrdersList()}) {
        for (qsizetype i = 0; i < list->Count(); ++i) {
            auto *document = dynamic_cast<TVqxCommonObject *>(list->GetItem(i));
            ASSERT_NE(document, nullptr);
            const QString road = document->GetText().left(60);
            RunCommand([document] { document->Edytuj(); });
            CloseStrays();
            EXPECT_FALSE(AnyListLeftUnsaved()) << road.toStdString();
            ExpectStoredAsLive(*list, road);
        }
    }
    std::printf("[confirmed] forms closed with OK: %s\n", qPrintable(confirming.Confirmed.join(QStringLiteral(", "))));
}

} // namespace

} // namespace ConfirmedRoadsTestFile
