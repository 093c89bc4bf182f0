/*
 * Takes in and edits complaint reports, and keeps the six word lists behind the dialog's combos.
 * NewComplaint and EditComplaint both run the dialog through RunReport, the latter loading the
 * report with SetReport first. OK hands a function that copies the fields to Store, then remembers
 * the typed texts and prints a new report. The word lists are tied to the combos by their index in
 * ComplaintTextListNames, and StartComplaintTextLists is what creates them.
 */
#include "modules/NoweZgloszenieReklamacyjne.h"

#include "core/Dates.h"
#include "core/Options.h"
#include "data/PartyItem.h"
#include "data/TextLists.h"
#include "documents/PanelNumer.h"
#include "modules/ZgloszenieReklamacyjne.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

#include <memory>
#include <vector>

namespace {

// Owns the lists. Being a static inside a function, the vector is made on first use and does not
// depend on the order in which files are initialised.
std::vector<std::unique_ptr<TVqxStringList>> &textLists()
{
    static std::vector<std::unique_ptr<TVqxStringList>> lists;
    return lists;
}

// The checks every way into a new report makes.
void RequireNewReport()
{
    GetOrCreateCurrentUser();
    RequireAddRight(ComplaintsList());
}

// Prepare gets the finished form before it is shown, which is where an existing report is loaded.
// The form is destroyed on return, so nothing may keep a pointer to it or its fields.
template <class Prepare> bool RunReport(Prepare prepare)
{
    std::unique_ptr<TeNoweZgloszenieReklamacyjne> form(CreateForm<TeNoweZgloszenieReklamacyjne>());
    prepare(*form);
    return form->ShowModal() == mrOk;
}

// The pointer leads into a string of the static name list, which is never changed, so it stays
// valid after the return. An index outside 0 to 5 is not allowed.
const char16_t *ListName(int index)
{
    return reinterpret_cast<const char16_t *>(ComplaintTextListNames().at(index).utf16());
}

} // namespace

// The order is a contract: the constructor and bDrukujKoperteClick pick names by index. Index 3,
// for instance, is the quantity list and belongs to eIlosc in both places, so a new name goes at
// the end.
const QStringList &ComplaintTextListNames()
{
    static const QStringList names = {
        QStringLiteral(u"ZgloszenieReklamacyjne-Towar.dat"),
        QStringLiteral(u"ZgloszenieReklamacyjne-Dowod Zakupu.dat"),
        QStringLiteral(u"ZgloszenieReklamacyjne-Miejsce Przechowywania.dat"),
        QStringLiteral(u"ZgloszenieReklamacyjne-Ilosc.dat"),
        QStringLiteral(u"ZgloszenieReklamacyjne-Zadanie Reklamujacego.dat"),
        QStringLiteral(u"ZgloszenieReklamacyjne-Powod Reklamacji.dat"),
    };
    return names;
}

// Does nothing while the lists exist, so a second call makes no duplicates. After
// FreeComplaintTextLists the vector is empty and they can be made again.
void StartComplaintTextLists()
{
    if (textLists().empty())
        for (const QString &name : ComplaintTextListNames())
            textLists().push_back(std::make_unique<TVqxStringList>(name, true, true));
}

void FreeComplaintTextLists() { textLists().clear(); }

TeNoweZgloszenieReklamacyjne::TeNoweZgloszenieReklamacyjne(QWidget *parent)
    : TePartyDocumentDialog([] { return std::make_unique<TZgloszenieReklamacyjne>(); }, parent)
{
    setObjectName(QStringLiteral("TeNoweZgloszenieReklamacyjne"));
    setWindowTitle(QStringLiteral(u"Zgłoszenie reklamacyjne"));
    resize(940, 560);

    bDrukujKoperte = BottomButton("bDrukujKoperte", QStringLiteral("OK"), b_OK);
    bDrukujKoperte->SetOnClick([this] { bDrukujKoperteClick(); });

    const auto lineEdit = [this](const char *name) {
        auto *edit = new QLineEdit(pSrodek);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    const auto box = [this](const char *name, const QString &caption) {
        auto *b = new QCheckBox(caption, pSrodek);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    eNaglowek = lineEdit("eNaglowek");
    AddField(QStringLiteral(u"Nagłówek:"), eNaglowek);
    eTowar = NewDictionaryCombo(pSrodek, "eTowar", ListName(0));
    AddField(QStringLiteral(u"Reklamowany towar:"), eTowar);
    eIlosc = NewDictionaryCombo(pSrodek, "eIlosc", ListName(3));
    AddField(QStringLiteral(u"Ilość:"), eIlosc);
    eWartosc = new TvqxCurrencyEdit(pSrodek);
    eWartosc->setObjectName(QStringLiteral("eWartosc"));
    AddField(QStringLiteral(u"Wartość (cena zakupu):"), eWartosc);
    eDowodZakupu = NewDictionaryCombo(pSrodek, "eDowodZakupu", ListName(1));
    AddField(QStringLiteral(u"Dowód zakupu:"), eDowodZakupu);
    // Read once, so the date fields agree even if midnight passes while the dialog is being built.
    const TDateTime today = Today();
    eDataZakupu = DateField("eDataZakupu", today);
    AddField(QStringLiteral(u"Data zakupu:"), eDataZakupu);
    ePowodReklamacji = NewDictionaryCombo(pSrodek, "ePowodReklamacji", ListName(5));
    AddField(QStringLiteral(u"Powód reklamacji:"), ePowodReklamacji);
    eZadanie = NewDictionaryCombo(pSrodek, "eZadanie", ListName(4));
    AddField(QStringLiteral(u"Żądanie reklamującego:"), eZadanie);
    eMiejscePrzech = NewDictionaryCombo(pSrodek, "eMiejscePrzech", ListName(2));
    AddField(QStringLiteral(u"Miejsce przechowywania:"), eMiejscePrzech);
    eDataSporzadzenia = DateField("eDataSporzadzenia", today);
    AddField(QStringLiteral(u"Data sporządzenia:"), eDataSporzadzenia);
    eDataPrzyjecia = DateField("eDataPrzyjecia", today);
    AddField(QStringLiteral(u"Data przyjęcia:"), eDataPrzyjecia);
    // Dates count in days, so the deadline is proposed two weeks ahead: opened on 1 March, it
    // shows 15 March.
    eTerminRozpatrzenia = DateField("eTerminRozpatrzenia", today + 14);
    AddField(QStringLiteral(u"Termin rozpatrzenia:"), eTerminRozpatrzenia);
    eTerminInfo = lineEdit("eTerminInfo");
    AddField(QStringLiteral(u"Informacja o terminie:"), eTerminInfo);
    cbDepozyt = box("cbDepozyt", QStringLiteral(u"towar pozostawiony w depozycie"));
    cbDodajOpinie = box("cbDodajOpinie", QStringLiteral(u"dodaj opinię"));
    cbDodajPokwitowanie = box("cbDodajPokwitowanie", QStringLiteral(u"dodaj pokwitowanie"));
    cbZalatwione = box("cbZalatwione", QStringLiteral(u"załatwione"));
    auto *boxes = new QGridLayout;
    boxes->addWidget(cbDepozyt, 0, 0);
    boxes->addWidget(cbDodajOpinie, 0, 1);
    boxes->addWidget(cbDodajPokwitowanie, 1, 0);
    boxes->addWidget(cbZalatwione, 1, 1);
    AddField(boxes);
    FinishFields();

    // Both edits show the one stored date (the acceptance date is the
    // drawing-up date): a date typed in either is the one kept.
    const auto follow = [](TvqxDateEdit *from, TvqxDateEdit *to) {
        // textEdited is sent for the user's typing and not for setText, so the two links set up
        // below do not set each other off in a loop.
        QObject::connect(from, &QLineEdit::textEdited, to, [to](const QString &text) { to->setText(text); });
    };
    follow(eDataSporzadzenia, eDataPrzyjecia);
    follow(eDataPrzyjecia, eDataSporzadzenia);

    TNumerFaktury *scheme = &Opcje().NumerZgloszenieReklamacyjne;
    CreatePanels(5, scheme, ComplaintsList());
    // The number is checked against no list.
    if (auto *numer = pNumer->findChild<TePanelNumer *>())
        numer->SetScheme(scheme, nullptr);
}

// With null the call ends after SetDocument and the fields keep the defaults of a new report.
void TeNoweZgloszenieReklamacyjne::SetReport(TZgloszenieReklamacyjne *report)
{
    SetDocument(report);
    if (!report)
        return;
    eNaglowek->setText(report->Heading());
    ePowodReklamacji->setCurrentText(report->Reason());
    eMiejscePrzech->setCurrentText(report->StoragePlace());
    eZadanie->setCurrentText(report->Demand());
    eTerminInfo->setText(report->DeadlineInfo());
    eTowar->setCurrentText(report->Goods());
    eIlosc->setCurrentText(report->Quantity());
    eDowodZakupu->setCurrentText(report->ProofOfPurchase());
    eWartosc->SetValue(report->GoodsValue());
    cbDepozyt->setChecked(report->InDeposit());
    cbDodajOpinie->setChecked(report->AddOpinion());
    cbDodajPokwitowanie->setChecked(report->AddReceipt());
    cbZalatwione->setChecked(report->Settled());
    // Both edits get the acceptance date here, because the link between them answers to typing
    // only.
    eDataSporzadzenia->SetDate(report->AcceptedDate());
    eDataPrzyjecia->SetDate(report->AcceptedDate());
    eDataZakupu->SetDate(report->PurchaseDate());
    eTerminRozpatrzenia->SetDate(report->Deadline());
}

void TeNoweZgloszenieReklamacyjne::bDrukujKoperteClick()
{
    // Must be read before Store, after which a new report is a document of the dialog too and
    // could not be told from an edited one.
    const bool isNew = !Document();
    // The numbers are positions in ComplaintTextListNames and must match the lists given to the
    // combos in the constructor; otherwise a text would be remembered in another field's
    // dictionary.
    const QList<std::pair<int, TvqxLuCombo *>> remembered = {{0, eTowar},   {1, eDowodZakupu},
                                                             {2, eMiejscePrzech}, {3, eIlosc},
                                                             {4, eZadanie}, {5, ePowodReklamacji}};
    Store(
        [this](TPartyGenericItem &document) {
            // The dialog's maker makes complaint reports only.
            auto &report = static_cast<TZgloszenieReklamacyjne &>(document);
            report.SetHeading(eNaglowek->text());
            report.SetReason(ePowodReklamacji->currentText());
            report.SetStoragePlace(eMiejscePrzech->currentText());
            report.SetDemand(eZadanie->currentText());
            report.SetDeadlineInfo(eTerminInfo->text());
            report.SetGoods(eTowar->currentText());
            report.SetQuantity(eIlosc->currentText());
            report.SetProofOfPurchase(eDowodZakupu->currentText());
            report.SetGoodsValue(eWartosc->CheckedValue());
            report.SetInDeposit(cbDepozyt->isChecked());
            report.SetAddOpinion(cbDodajOpinie->isChecked());
            report.SetAddReceipt(cbDodajPokwitowanie->isChecked());
            report.SetSettled(cbZalatwione->isChecked());
            // Only the acceptance edit is read. The drawing-up edit mirrors it while the user
            // types, so either one leads to this value.
            report.SetAcceptedDate(eDataPrzyjecia->CheckedDate());
            report.SetPurchaseDate(eDataZakupu->CheckedDate());
            report.SetDeadline(eTerminRozpatrzenia->CheckedDate());
        },
        nullptr);
    // Not stored (its commit not made, taken back and told): the dialog
    // closed as cancelled.
    if (!Stored())
        return;
    // Texts are remembered only once the report is stored, so an abandoned entry adds nothing to
    // the dictionaries. A list that is not registered is passed over.
    for (const auto &[index, combo] : remembered)
        if (TVqxStringList *list = FindRegisteredStringList(ComplaintTextListNames().at(index)))
            RememberComboText(*list, combo);
    // The report is stored and numbered: a printout stopped or failed is
    // shown and the report stays (it prints again from the list).
    if (isNew && Document())
        GuardedCall([this] { Document()->Drukuj(); });
    // Set last; the guard around the printout keeps its failure from skipping this line, so the
    // dialog still closes with OK for a stored report.
    SetModalResult(mrOk);
}

// The checks come before the form is made, so a user who may not add reports never gets to fill
// one in.
bool NewComplaint()
{
    RequireNewReport();
    return RunReport([](TeNoweZgloszenieReklamacyjne &) {});
}

bool EditComplaint(TZgloszenieReklamacyjne *report)
{
    if (!report)
        return false;
    return RunReport([report](TeNoweZgloszenieReklamacyjne &form) { form.SetReport(report); });
}

void RegisterNoweZgloszenieReklamacyjne()
{
    // The function runs the same checks as NewComplaint and returns a form made with new, which
    // the caller takes over.
    RegisterNewDocumentForm(56, {&TeNoweZgloszenieReklamacyjne::staticMetaObject, [] {
                                     RequireNewReport();
                                     return static_cast<TVqxForm *>(new TeNoweZgloszenieReklamacyjne);
                                 }});
}
