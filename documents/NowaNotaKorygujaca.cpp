/*
 * Enters and edits notes that correct the wording of an invoice. The constructor gives the base
 * dialog a factory for blank notes and adds the fields; SetNote or SetSource may then replace
 * their starting values before the dialog is shown. The print button passes the base's Store two
 * callbacks, one that copies the fields into a note and one that prints it. The ways into a new
 * note go through RequireNewNote first, while editing an existing one does not.
 */
#include "documents/NowaNotaKorygujaca.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/PanelKontrahent.h"
#include "documents/SmallDocuments.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLineEdit>

#include <memory>

namespace {

// The checks every way into a new note makes.
void RequireNewNote()
{
    // None of the three results is looked at, so a check stops the caller only by raising an
    // error. This one is called for its effect: a current user must exist before the dialog is
    // built.
    GetOrCreateCurrentUser();
    RequireCurrentContractor();
    RequireAddRight(CorrectionNotesList());
}

// prepare gets the finished form before it is shown, so whatever it sets replaces the defaults of
// the constructor.
template <class Prepare> bool RunNota(Prepare prepare)
{
    std::unique_ptr<TeNowaNotaKorygujaca> form(CreateForm<TeNowaNotaKorygujaca>());
    prepare(*form);
    return form->ShowModal() == mrOk;
}

} // namespace

TeNowaNotaKorygujaca::TeNowaNotaKorygujaca(QWidget *parent)
    : TePartyDocumentDialog([] { return std::make_unique<TNotaKorygujaca>(); }, parent)
{
    setObjectName(QStringLiteral("TeNowaNotaKorygujaca"));
    setWindowTitle(QStringLiteral(u"Nota korygująca"));
    resize(880, 520);

    bDrukujNoteKorygujaca = BottomButton("bDrukujNoteKorygujaca", QStringLiteral("Drukuj i zapisz"), b_Drukuj);
    bDrukujNoteKorygujaca->SetOnClick([this] { bDrukujNoteKorygujacaClick(); });

    cbRodzajDokumentu = new TvqxLuCombo(pSrodek);
    cbRodzajDokumentu->setObjectName(QStringLiteral("cbRodzajDokumentu"));
    // The note stores the kind as text, not as a position, so rewording an entry here does not
    // change the notes already stored.
    for (const char16_t *kind : {u"Faktura VAT", u"Faktura VAT korekta", u"Faktura VAT marża", u"Rachunek",
                                 u"Faktura zaliczkowa", u"Faktura wewnętrzna"})
        cbRodzajDokumentu->AddItem(QString::fromUtf16(kind));
    cbRodzajDokumentu->setCurrentIndex(0);
    AddField(QStringLiteral(u"Rodzaj korygowanego dokumentu:"), cbRodzajDokumentu);
    eNumerDokumentu = new QLineEdit(pSrodek);
    eNumerDokumentu->setObjectName(QStringLiteral("eNumerDokumentu"));
    AddField(QStringLiteral(u"Numer dokumentu:"), eNumerDokumentu);
    // Today is just a starting value for a blank note; SetSource replaces the issue and sale
    // dates, and SetNote all three.
    eDataWystawienia = DateField("eDataWystawienia", Today());
    AddField(QStringLiteral(u"Data wystawienia dokumentu:"), eDataWystawienia);
    eDataSprzedazy = DateField("eDataSprzedazy", Today());
    AddField(QStringLiteral(u"Data sprzedaży:"), eDataSprzedazy);
    // The wrong and the correct text are given separate .dat names, so the two combos do not share
    // one list of phrases.
    mTrescDoSprostowania = NewDictionaryCombo(pSrodek, "mTrescDoSprostowania", u"Noty-Teksty Przed.dat");
    AddField(QStringLiteral(u"Treść korygowana:"), mTrescDoSprostowania);
    mTrescPrawidlowa = NewDictionaryCombo(pSrodek, "mTrescPrawidlowa", u"Noty-Teksty Po.dat");
    AddField(QStringLiteral(u"Treść prawidłowa:"), mTrescPrawidlowa);
    deNotaKorygujacaData = DateField("deNotaKorygujacaData", Today());
    AddField(QStringLiteral(u"Data noty:"), deNotaKorygujacaData);
    cbZwrotna = new QCheckBox(QStringLiteral(u"nota do faktury sprzedaży (wystawiona przez nas)"), pSrodek);
    cbZwrotna->setObjectName(QStringLiteral("cbZwrotna"));
    AddField(cbZwrotna);
    cbZalatwione = new QCheckBox(QStringLiteral(u"załatwione"), pSrodek);
    cbZalatwione->setObjectName(QStringLiteral("cbZalatwione"));
    AddField(cbZalatwione);
    // Ends the run of AddField calls; a new field belongs above this line.
    FinishFields();

    // The numbering scheme is passed by address, so the panels work on the one kept in the options
    // and not on a copy.
    CreatePanels(6, &Opcje().NumerNota, CorrectionNotesList());
}

// SetDocument runs first and for null as well, after which null leaves the fields alone. The nine
// values shown here are the nine that bDrukujNoteKorygujacaClick writes back; a field added to one
// needs its counterpart in the other, or an edit would overwrite it with a default.
void TeNowaNotaKorygujaca::SetNote(TNotaKorygujaca *note)
{
    SetDocument(note);
    if (!note)
        return;
    mTrescDoSprostowania->setCurrentText(note->WrongText());
    mTrescPrawidlowa->setCurrentText(note->CorrectText());
    eNumerDokumentu->setText(note->InvoiceNumber());
    cbRodzajDokumentu->setCurrentText(note->InvoiceKind());
    cbZwrotna->setChecked(note->Returned());
    cbZalatwione->setChecked(note->Done());
    deNotaKorygujacaData->SetDate(note->NoteDate());
    eDataWystawienia->SetDate(note->InvoiceIssueDate());
    eDataSprzedazy->SetDate(note->InvoiceSaleDate());
}

// Never calls SetDocument, so the source only lends its values and the dialog still makes a new
// note. A null source leaves it blank.
void TeNowaNotaKorygujaca::SetSource(const TCustomFaktura *source)
{
    if (!source)
        return;
    setWindowTitle(source->GetKindName() + u' ' + source->Number() + QStringLiteral(u" - Nota korygująca"));
    PanelKontrahentSetDane(source->DaneKontrahenta);
    // In a combo that is not editable, setCurrentText selects a matching entry and otherwise
    // changes nothing, so the kind names should agree with the texts added in the constructor.
    cbRodzajDokumentu->setCurrentText(source->GetKindName());
    eNumerDokumentu->setText(source->Number());
    eDataWystawienia->SetDate(source->IssueDate());
    eDataSprzedazy->SetDate(source->SaleDate());
    // The box says that the invoice is a sales one issued by us, so it is cleared for a purchase
    // invoice and ticked for any other source.
    cbZwrotna->setChecked(!source->IsFakturaZakupowa());
}

// The first callback writes into whatever item Store hands it, so it serves a new note and an
// edited one alike. Its static_cast has no check at run time: it relies on the factory and SetNote
// both supplying a TNotaKorygujaca. The second callback returns the outcome of printing to Store.
void TeNowaNotaKorygujaca::bDrukujNoteKorygujacaClick()
{
    Store(
        [this](TPartyGenericItem &item) {
            // The dialog makes and edits notes only.
            auto &note = static_cast<TNotaKorygujaca &>(item);
            note.SetWrongText(mTrescDoSprostowania->currentText());
            note.SetCorrectText(mTrescPrawidlowa->currentText());
            note.SetInvoiceNumber(eNumerDokumentu->text());
            note.SetInvoiceKind(cbRodzajDokumentu->currentText());
            note.SetReturned(cbZwrotna->isChecked());
            note.SetDone(cbZalatwione->isChecked());
            note.SetNoteDate(deNotaKorygujacaData->CheckedDate());
            note.SetInvoiceIssueDate(eDataWystawienia->CheckedDate());
            note.SetInvoiceSaleDate(eDataSprzedazy->CheckedDate());
        },
        [](TPartyGenericItem &note) { return DocumentsServices().PrintDocument(&note); });
}

bool NowaNotaKorygujaca()
{
    RequireNewNote();
    return RunNota([](TeNowaNotaKorygujaca &) {});
}

bool NowaNotaKorygujacaDo(tVqxObject *source)
{
    RequireNewNote();
    // Anything that is not an invoice becomes null here, and SetSource then leaves the dialog
    // blank instead of failing.
    const auto *document = dynamic_cast<const TCustomFaktura *>(source);
    return RunNota([document](TeNowaNotaKorygujaca &form) { form.SetSource(document); });
}

// No right to add is asked for, as no new note is made. Null opens nothing and counts as not
// stored.
bool EdytujNoteKorygujaca(TNotaKorygujaca *note)
{
    if (!note)
        return false;
    return RunNota([note](TeNowaNotaKorygujaca &form) { form.SetNote(note); });
}

void RegisterNowaNotaKorygujaca()
{
    // The checks sit inside the factory, so they run at each opening and before the form is
    // constructed, not once at registration.
    RegisterNewDocumentForm(28, {&TeNowaNotaKorygujaca::staticMetaObject, [] {
                                     RequireNewNote();
                                     return static_cast<TVqxForm *>(new TeNowaNotaKorygujaca);
                                 }});
    DocumentsServices().NowaNotaKorygujacaDla.Register([](tVqxObject *document) { return NowaNotaKorygujacaDo(document); });
}
