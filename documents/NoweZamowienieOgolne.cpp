/*
 * Lets the user write or edit a free-text general order and leaves party, numbering and storing to
 * the base dialog. The constructor builds the fields, SetOrder optionally loads an existing order
 * into them, and bDrukujClick hands the base's Store a callback that copies the fields back into
 * the document. Goods picked from the goods base end up as plain text in the order, not as linked
 * lines. The dialog can be opened through EdytujZamowienieOgolne or through the new-document
 * registry.
 */
#include "documents/NoweZamowienieOgolne.h"

#include "core/Dates.h"
#include "core/Format.h"
#include "core/Options.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/SmallDocuments.h"
#include "documents/TowaryItem.h"
#include "documents/WybierzTowary.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include <memory>

TeNoweZamowienieOgolne::TeNoweZamowienieOgolne(QWidget *parent)
    : TePartyDocumentDialog([] { return std::make_unique<TZamowienieOgolne>(); }, parent)
{
    setObjectName(QStringLiteral("TeNoweZamowienieOgolne"));
    setWindowTitle(QStringLiteral(u"Zamówienie ogólne"));
    resize(880, 520);

    // Both buttons run the same store sequence; the flag decides whether the order is also printed
    // and whether the dialog may close afterwards.
    bDrukuj = BottomButton("bDrukuj", QStringLiteral("Drukuj i zapisz"), b_Drukuj);
    bDrukuj->SetOnClick([this] { bDrukujClick(true); });
    bZapisz = BottomButton("bZapisz", QStringLiteral("Zapisz"), b_Zapisz);
    bZapisz->SetOnClick([this] { bDrukujClick(false); });

    auto *grid = new QGridLayout(pSrodek);
    grid->addWidget(new QLabel(QStringLiteral(u"Data zamówienia:"), pSrodek), 0, 0);
    eData = new TvqxDateEdit(pSrodek);
    eData->setObjectName(QStringLiteral("eData"));
    eData->SetDate(Today());
    grid->addWidget(eData, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral(u"Treść zamówienia:"), pSrodek), 1, 0);
    bWstawTowary = new TvqxClickableLabel(pSrodek);
    bWstawTowary->setObjectName(QStringLiteral("bWstawTowary"));
    bWstawTowary->SetCaption(QStringLiteral(u"<u>Wstaw towary z bazy…</u>"));
    bWstawTowary->SetOnClick([this] { bWstawTowaryClick(); });
    grid->addWidget(bWstawTowary, 1, 1, Qt::AlignRight);
    mTresc = new QPlainTextEdit(pSrodek);
    mTresc->setObjectName(QStringLiteral("mTresc"));
    grid->addWidget(mTresc, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral(u"Uwagi:"), pSrodek), 3, 0);
    eUwagi = NewDictionaryCombo(pSrodek, "eUwagi", u"Zamowienia-Uwagi.dat");
    grid->addWidget(eUwagi, 3, 1);
    cbZrealizowano = new QCheckBox(QStringLiteral(u"zamówienie zrealizowane"), pSrodek);
    cbZrealizowano->setObjectName(QStringLiteral("cbZrealizowano"));
    grid->addWidget(cbZrealizowano, 4, 1);
    // Row 2 holds the order text, so spare height goes to it and not to the single-line fields.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    CreatePanels(7, &Opcje().NumerZamOgolne, GeneralOrdersList());
}

void TeNoweZamowienieOgolne::SetOrder(TZamowienieOgolne *order)
{
    // The base is told about null as well. For a new order the fields then keep what the
    // constructor gave them: today's date, empty text and an unticked box.
    SetDocument(order);
    if (!order)
        return;
    eData->SetDate(order->OrderDate());
    mTresc->setPlainText(order->Text());
    eUwagi->setCurrentText(order->Remarks());
    cbZrealizowano->setChecked(order->Done());
}

void TeNoweZamowienieOgolne::bWstawTowaryClick()
{
    const std::unique_ptr<tVqxList> chosen = tVqxList::CreateWorkList();
    if (!ChooseTowary(chosen.get()))
        return;
    // Entries that are not goods records are skipped. A record with code A1 and name Bolt becomes
    // the line "[A1] Bolt", added at the end of the text wherever the cursor stands. Only text is
    // taken over, so the work list can be freed on return.
    for (qsizetype i = 0; i < chosen->RawCount(); ++i)
        if (const auto *towar = dynamic_cast<const TTowaryItem *>(chosen->RawItem(i)))
            mTresc->appendPlainText(Format(u"[%s] %s", {towar->Code(), towar->Name()}));
}

void TeNoweZamowienieOgolne::bDrukujClick(bool print)
{
    // The first callback fills the order from the fields. The second is the print step; without
    // printing it is an empty std::function, whose explicit type also gives both branches of the
    // conditional a common type.
    Store(
        [this](TPartyGenericItem &item) {
            // The dialog makes and edits general orders only.
            auto &order = static_cast<TZamowienieOgolne &>(item);
            order.SetText(mTresc->toPlainText());
            order.SetRemarks(eUwagi->currentText());
            order.SetOrderDate(eData->CheckedDate());
            order.SetDone(cbZrealizowano->isChecked());
        },
        print ? [](TPartyGenericItem &order) {
            order.Drukuj();
            return true;
        } : std::function<bool(TPartyGenericItem &)>());
    // Stored() is checked because Store can come back without an order having been stored, and
    // then the dialog must stay open.
    if (!print && Stored())
        SetModalResult(mrOk);
}

bool EdytujZamowienieOgolne(TZamowienieOgolne *order)
{
    // Only a new order needs the right to add, and it is checked before the dialog is built.
    if (!order)
        RequireAddRight(GeneralOrdersList());
    std::unique_ptr<TeNoweZamowienieOgolne> form(CreateForm<TeNoweZamowienieOgolne>());
    form->SetOrder(order);
    return form->ShowModal() == mrOk;
}

void RegisterNoweZamowienieOgolne()
{
    // The right is checked each time the entry is opened, not at registration. SetOrder is not
    // called here, so the dialog starts with the constructor's values.
    RegisterNewDocumentForm(52, {&TeNoweZamowienieOgolne::staticMetaObject, [] {
                                     RequireAddRight(GeneralOrdersList());
                                     return static_cast<TVqxForm *>(new TeNoweZamowienieOgolne);
                                 }});
}
