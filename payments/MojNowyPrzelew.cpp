/*
 * Runs the four-page quick transfer wizard: choosing a source for the recipient, both parties'
 * data, title and amount, then form layout and preview. Leaving the first page may copy a
 * contractor or an earlier transfer into the fields. Every edit leads to eChange, which works out
 * the warnings, bank names and preview again from the widgets, so the widgets themselves hold the
 * state. Finishing reads them once more, makes the transfer, prints it and only then accepts the
 * dialog. The registration at the end ties the wizard to new-document entry 16 and the toolbar.
 */
#include "payments/MojNowyPrzelew.h"

#include "core/ErrorRoutines.h"
#include "core/ShellOpen.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/Validators.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "payments/BazaBankow.h"
#include "payments/NowyPrzelew.h"
#include "payments/Przelewy.h"
#include "app/NewDocRegistry.h"
#include "app/StartPageServices.h"
#include "ui/ClickableLabel.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/LookupCombo.h"
#include "ui/Notebook.h"
#include "ui/PickDialog.h"
#include "ui/SlotGuard.h"
#include "ui/WizardButton.h"
#include "ui/WizardSteps.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Buttons made with the same parent widget exclude each other, which is Qt's default for radio
// buttons. The parent passed therefore decides the group, while the layout only places the button.
QRadioButton *Radio(QWidget *parent, QBoxLayout *layout, const char *name, const QString &caption)
{
    auto *radio = Named(new QRadioButton(caption, parent), name);
    layout->addWidget(radio);
    return radio;
}

// A party's block of the preview: the name (54 characters), the postal
// code, town, a comma and the street (54), the account, all upper case.
QString PreviewParty(const QString &name, const QString &code, const QString &town, const QString &street,
                     const QString &account)
{
    // Until the formatting service is registered, the account is shown just as it was typed.
    const QString konto =
        Services().FormatAccountNumber.IsRegistered() ? Services().FormatAccountNumber(account) : account;
    // The limit of 54 covers the whole address line, not each part: "00-950", "Warszawa" and
    // "Prosta 1" give "00-950 WARSZAWA, PROSTA 1", and a long street loses its end first.
    return UpperText(name.left(54)) + u'\n' +
           UpperText((code + u' ' + town + QStringLiteral(", ") + street).left(54)) + u'\n' + konto;
}

} // namespace

// Builds all the pages first and connects the signals last. eChange reads fields from every page,
// so a signal sent while the widgets are still being made would reach pointers not yet set.
TeMojNowyPrzelew::TeMojNowyPrzelew(QWidget *parent) : TeDocumentWizard(parent)
{
    setObjectName(QStringLiteral("TeMojNowyPrzelew"));
    setWindowTitle(QStringLiteral(u"Mój nowy przelew"));
    resize(820, 540);

    TWizardFrame frame = AddWizardFrame(this, QStringLiteral("bDalej1"), QStringLiteral("bCofnij"));
    ts = frame.Tabs;
    nb = frame.Pages;
    wt = frame.Steps;
    bDalej1 = frame.Buttons.Next;
    bCofnij = frame.Buttons.Back;

    // Page 0: whose data the recipient takes.
    QWidget *page = nb->AddPage(QStringLiteral(u"Odbiorca|Dla kogo jest przelew"));
    auto *column = new QVBoxLayout(page);
    pDlakogo = Named(new QWidget(page), "pDlakogo");
    auto *who = new QVBoxLayout(pDlakogo);
    who->addWidget(new QLabel(QStringLiteral(u"Komu chcesz zapłacić?"), pDlakogo));
    rbNowyOdbiorca = Radio(pDlakogo, who, "rbNowyOdbiorca", QStringLiteral(u"nowemu odbiorcy (wpiszę jego dane)"));
    rbKopiujKontrahenta = Radio(pDlakogo, who, "rbKopiujKontrahenta", QStringLiteral(u"kontrahentowi z bazy danych"));
    rbKopiujPrzelew =
        Radio(pDlakogo, who, "rbKopiujPrzelew", QStringLiteral(u"tak jak we wcześniejszym przelewie (wzorzec)"));
    rbNowyOdbiorca->setChecked(true);
    column->addWidget(pDlakogo);
    column->addStretch(1);

    // Page 1: the recipient and the own data.
    page = nb->AddPage(QStringLiteral(u"Dane|Dane odbiorcy i zleceniodawcy"));
    auto *sides = new QHBoxLayout(page);
    // Each side: name, street, postal code, town, account, the bank's name
    // and the wrong-account warning; "e" + who + "Nazwa" and so on.
    const auto side = [&](const QString &caption, const QString &who, QLineEdit *(&edits)[5],
                          TvqxClickableLabel *&bank, TvqxClickableLabel *&wrong) {
        auto *box = new QGroupBox(caption, page);
        auto *rows = new QFormLayout(box);
        const char *const names[5] = {"Nazwa", "Adres", "Kod", "Miasto", "Konto"};
        const QString captions[5] = {QStringLiteral("Nazwa:"), QStringLiteral("Adres:"),
                                     QStringLiteral("Kod pocztowy:"), QStringLiteral("Miasto:"),
                                     QStringLiteral("Konto:")};
        for (int i = 0; i < 5; ++i) {
            edits[i] = new QLineEdit(box);
            edits[i]->setObjectName(QStringLiteral("e") + who + QLatin1String(names[i]));
            rows->addRow(captions[i], edits[i]);
        }
        // The two byte arrays are named variables because constData() points into them; they have
        // to live until both WizardLink calls are done.
        const QByteArray bankName = ("lb" + who + "Bank").toLatin1(), wrongName = ("iZly" + who + "Konto").toLatin1();
        bank = WizardLink(box, bankName.constData(), QString());
        rows->addRow(QString(), bank);
        wrong = WizardLink(box, wrongName.constData(), QStringLiteral(u"<u>nieprawidłowy numer konta!</u>"));
        wrong->SetGlyph(b_Uwaga);
        rows->addRow(QString(), wrong);
        sides->addWidget(box, 1);
    };
    // One array serves both sides. Its pointers must be copied to the members before the second
    // call of side overwrites them, in the order name, street, postal code, town, account.
    QLineEdit *edits[5];
    side(QStringLiteral("Odbiorca"), QString(), edits, lbBank, iZlyKonto);
    eNazwa = edits[0], eAdres = edits[1], eKod = edits[2], eMiasto = edits[3], eKonto = edits[4];
    side(QStringLiteral("Zleceniodawca (Twoje dane)"), QStringLiteral("Ja"), edits, lbJaBank, iZlyJaKonto);
    eJaNazwa = edits[0], eJaAdres = edits[1], eJaKod = edits[2], eJaMiasto = edits[3], eJaKonto = edits[4];

    // Page 2: the title and the amount.
    page = nb->AddPage(QStringLiteral(u"Kwota|Tytuł i kwota przelewu"));
    auto *rows = new QFormLayout(page);
    eTytul = NewDictionaryCombo(page, "eTytul", u"TytulyPrzelewu.dat");
    rows->addRow(QStringLiteral(u"Tytułem:"), eTytul);
    eKwota = Named(new TvqxCurrencyEdit(page), "eKwota");
    eKwota->setFixedWidth(140);
    rows->addRow(QStringLiteral("Kwota:"), eKwota);
    auto *how = new QHBoxLayout;
    rbPrzelew = Radio(page, how, "rbPrzelew", QStringLiteral("polecenie przelewu"));
    rbGotowka = Radio(page, how, "rbGotowka", QStringLiteral(u"wpłata gotówkowa"));
    how->addStretch(1);
    rbPrzelew->setChecked(true);
    rows->addRow(QStringLiteral("Rodzaj:"), how);

    // Page 3: the form and its preview.
    page = nb->AddPage(QStringLiteral(u"Wydruk|Formularz i podgląd"));
    column = new QVBoxLayout(page);
    auto *layouts = new QHBoxLayout;
    rbCzystaKartka = Radio(page, layouts, "rbCzystaKartka", QStringLiteral("na czystej kartce"));
    rbO2nadruk = Radio(page, layouts, "rbO2nadruk", QStringLiteral("na druku O2"));
    rbO4nadruk = Radio(page, layouts, "rbO4nadruk", QStringLiteral("na druku O4"));
    layouts->addStretch(1);
    rbCzystaKartka->setChecked(true);
    column->addLayout(layouts);
    bNorma = WizardLink(page, "bNorma", QStringLiteral(u"<u>Czy wydruk na czystej kartce przyjmie bank?</u>"));
    bNorma->SetGlyph(b_Uwaga);
    column->addWidget(bNorma);
    lbPodglad = Named(new QLabel(page), "lbPodglad");
    // Plain text keeps typed characters such as "<" from being read as markup in the preview.
    lbPodglad->setTextFormat(Qt::PlainText);
    lbPodglad->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lbPodglad->setFrameShape(QFrame::Box);
    lbPodglad->setStyleSheet(QStringLiteral("font-family: monospace; background: #FFF4D6; padding: 6px;"));
    column->addWidget(lbPodglad, 1);

    LinkWizardFrame(frame);
    // The copying runs as a page is being left, and the full refresh after the step, so the next
    // page appears with marks and bank names that fit the copied data.
    bDalej1->SetOnDalej([this](int index, TvqxDAlejWstecz, bool &) { bDalej1Dalej(index); });
    bDalej1->SetOnAfterDalej([this](int, TvqxDAlejWstecz, bool &) { eChange(nullptr); });
    bDalej1->SetOnAfterFastEnd([this] { bDalej1AfterFastEnd(); });
    // Each edit passes itself as the sender, since eChange looks up a bank or a town only for the
    // field that changed.
    for (QLineEdit *edit : {eNazwa, eAdres, eKod, eMiasto, eKonto, eJaNazwa, eJaAdres, eJaKod, eJaMiasto, eJaKonto})
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this, edit] { eChange(edit); });
    ConnectGuarded(eTytul, &QComboBox::currentTextChanged, this, [this] { eChange(nullptr); });
    ConnectGuarded(eKwota, &QLineEdit::textChanged, this, [this] { eChange(nullptr); });
    // One connection is enough for the pair: choosing rbGotowka unchecks rbPrzelew, which sends
    // toggled as well.
    ConnectGuarded(rbPrzelew, &QRadioButton::toggled, this, [this] { eChange(nullptr); });
    iZlyKonto->SetOnClick([this] { iZlyKontoClick(); });
    iZlyJaKonto->SetOnClick([this] { iZlyKontoClick(); });
    bNorma->SetOnClick([this] { bNormaClick(); });

    // FormCreate.
    const bool contractors = ContractorsList() && ContractorsList()->Count() > 0;
    // With no contractors the choice is both disabled and hidden; bDalej1Dalej tests the same two
    // states before it opens the contractor list.
    rbKopiujKontrahenta->setEnabled(contractors);
    rbKopiujKontrahenta->setVisible(contractors);
    ts->SetTabIndex(0);
}

// Fills the payer's side from the current user, taking the name from Firma. Each changed text
// already runs eChange for its own field; the closing call with nullptr is still needed for an
// empty user list or for texts that did not change, and it refreshes both bank labels.
void TeMojNowyPrzelew::FormShow()
{
    ts->SetTabIndex(0);
    if (UsersList() && UsersList()->Count() > 0)
        if (tVqxItem *user = GetCurrentUser()) {
            const TDane &d = user->Dane;
            for (auto [edit, text] : {std::pair{eJaNazwa, d.Firma}, std::pair{eJaAdres, d.Adres},
                                      std::pair{eJaKod, d.Kod}, std::pair{eJaMiasto, d.Miasto},
                                      std::pair{eJaKonto, d.Konto}})
                edit->setText(text);
        }
    eChange(nullptr);
}

// Recomputes everything that depends on the fields. A null sender refreshes both bank labels but
// never looks up a town. Filling in a town changes that edit and so enters this method again; the
// inner call has the town as its sender and starts no further lookup.
void TeMojNowyPrzelew::eChange(QObject *sender)
{
    MarkMissing(eTytul->lineEdit(), eTytul->currentText().trimmed().isEmpty());
    MarkMissing(eKwota, eKwota->Value() == Money());
    for (QLineEdit *edit : {eNazwa, eAdres, eKod, eMiasto, eJaNazwa, eJaAdres, eJaKod, eJaMiasto})
        MarkMissing(edit, edit->text().trimmed().isEmpty());
    const QString konto = eKonto->text().trimmed(), jaKonto = eJaKonto->text().trimmed();
    // An empty account is missing rather than wrong: the recipient's field is marked, but the
    // wrong-number warning stays hidden.
    const bool kontoWrong = !konto.isEmpty() && !IsValidBankAccount(konto);
    const bool jaKontoWrong = !jaKonto.isEmpty() && !IsValidBankAccount(jaKonto);
    MarkMissing(eKonto, konto.isEmpty() || kontoWrong);
    // The payer's account may stay empty, and a wrong one is marked only for a transfer, not for a
    // cash deposit. Its warning link does not depend on that choice.
    MarkMissing(eJaKonto, jaKontoWrong && rbPrzelew->isChecked());
    iZlyKonto->setVisible(kontoWrong);
    iZlyJaKonto->setVisible(jaKontoWrong);
    for (auto [edit, bank] : {std::pair{eKonto, lbBank}, std::pair{eJaKonto, lbJaBank}})
        if (sender == edit || sender == nullptr)
            ShowBankOnLabel(bank, edit->text(), true);
    // The town is looked up only when the postal code itself has just changed to six characters,
    // as in "00-950", and the town is empty, so a town already entered is never replaced.
    for (auto [code, town] : {std::pair{eKod, eMiasto}, std::pair{eJaKod, eJaMiasto}})
        if (sender == code && town->text().isEmpty() && code->text().length() == 6)
            town->setText(LookupQuietly(Services().MiastaForKodPocztowy, code->text()));
    // The amount is prepared once because the preview shows it twice, under the recipient and
    // under the payer.
    const QString amount = AmountWithStars(eKwota->Value());
    const QString title = eTytul->currentText();
    lbPodglad->setText(
        QStringLiteral(u"ODBIORCA:\n") +
        PreviewParty(eNazwa->text(), eKod->text(), eMiasto->text(), eAdres->text(), eKonto->text()) +
        QStringLiteral(u"\nKWOTA: ") + amount + QStringLiteral(u"\n\nZLECENIODAWCA:\n") +
        PreviewParty(eJaNazwa->text(), eJaKod->text(), eJaMiasto->text(), eJaAdres->text(), eJaKonto->text()) +
        QStringLiteral(u"\nKWOTA: ") + amount + QStringLiteral(u"\n\nTYTUŁEM:\n") + UpperText(FirstLineOf50(title)) +
        u'\n' + UpperText(SecondLineOf50(title)));
}

// Acts only on leaving page 0, and again each time that page is left. Nothing here holds the step
// back, so closing a pick list without a choice leaves the fields as they are.
void TeMojNowyPrzelew::bDalej1Dalej(int page)
{
    if (page != 0)
        return;
    // In Qt isVisible() also needs visible parents, so this test counts on page 0 still being
    // shown when the handler runs.
    if (rbKopiujKontrahenta->isChecked() && rbKopiujKontrahenta->isEnabled() && rbKopiujKontrahenta->isVisible())
        CopyContractor();
    else if (rbKopiujPrzelew->isChecked())
        CopyPrzelew();
}

void TeMojNowyPrzelew::CopyContractor()
{
    tVqxItem *picked = PickContractorItem(QStringLiteral(u"Wybierz kontrahenta, dla którego wystawić rachunek!"));
    if (!picked)
        return;
    const TDane &d = picked->Dane;
    SetRecipient(d.Nazwa, d.Adres, d.Kod, d.Miasto, d.Konto);
}

// Offers the earlier transfers from the last in the list to the first. The recipient, title,
// amount and kind of payment are copied; the payer's side is left alone, and the date is set to
// today on finishing.
void TeMojNowyPrzelew::CopyPrzelew()
{
    TStringsWithObjects entries;
    if (tVqxList *list = PrzelewyList())
        for (qsizetype i = list->Count() - 1; i >= 0; --i)
            if (auto *p = dynamic_cast<TPrzelew *>(list->GetItem(i)); p && !dynamic_cast<TPrzekazPocztowy *>(p))
                entries.append({p->OpisHtmlDoListy(), p});
    // The cast also covers a closed dialog: a null pick stays null and the method ends without
    // touching a field.
    auto *picked =
        dynamic_cast<TCustomPrzelew *>(PickItem(entries, QStringLiteral("Przelew"),
                                                QStringLiteral("Wybierz wzorzec przelewu"), 0));
    if (!picked)
        return;
    const TDane &d = picked->Odbiorca;
    SetRecipient(d.Nazwa, d.Adres, d.Kod, d.Miasto, d.Konto);
    eTytul->setEditText(picked->Title());
    eKwota->SetValue(picked->Amount());
    // Both buttons are set because Qt ignores unchecking the checked button of an exclusive group.
    // For a transfer that is not a cash deposit, the first line may do nothing and the second
    // makes the switch.
    rbGotowka->setChecked(picked->CashDeposit());
    rbPrzelew->setChecked(!picked->CashDeposit());
}

// Each changed text runs eChange at once. Setting the code may fill an empty town from the lookup;
// the copied town comes after it and has the last word.
void TeMojNowyPrzelew::SetRecipient(const QString &name, const QString &street, const QString &code,
                                    const QString &town, const QString &account)
{
    eNazwa->setText(name);
    eAdres->setText(street);
    eKod->setText(code);
    eMiasto->setText(town);
    eKonto->setText(account);
}

int TeMojNowyPrzelew::FormKind() const { return LayoutFormKind(rbO2nadruk, rbO4nadruk); }

// The result is cleared first and set to mrOk only in the last line, so an exception on the way
// leaves the wizard open with its fields intact. The order of the steps matters for the same
// reason.
void TeMojNowyPrzelew::bDalej1AfterFastEnd()
{
    SetModalResult(mrNone);
    TDane recipient, payer;
    recipient.Nazwa = recipient.Firma = eNazwa->text();
    recipient.Adres = eAdres->text();
    recipient.Kod = eKod->text();
    recipient.Miasto = eMiasto->text();
    recipient.Konto = eKonto->text();
    payer.Nazwa = payer.Firma = eJaNazwa->text();
    payer.Adres = eJaAdres->text();
    payer.Kod = eJaKod->text();
    payer.Miasto = eJaMiasto->text();
    payer.Konto = eJaKonto->text();
    // Read once, before the transfer is made, and used twice: as the amount and for the flag that
    // is true only above zero.
    const Money amount = eKwota->CheckedValue();
    TPrzelew *p = NewPrzelew(FormKind(), payer, recipient, eTytul->currentText(), Today(), amount,
                             rbGotowka->isChecked(), amount > Money(), false, false);
    // Printing comes before the transfer is remembered, so neither m_made nor the last transfer is
    // set to one that was taken out again.
    PrintNewPrzelewOrTakeOut(p);
    m_made = p;
    SetLastPrzelew(p);
    SetModalResult(mrOk);
}

// Serves the warnings of both sides, so the text does not say whose account is wrong.
void TeMojNowyPrzelew::iZlyKontoClick()
{
    UiHooks().MessageDialog(QStringLiteral(u"!Podany numer konta jest nieprawidłowy!\r\nNumer rachunku bankowego "
                                           u"musi mieć długość 26 cyfr, a zawarta w nim liczba kontrolna musi się "
                                           u"zgadzać. Sprawdź, czy dobrze podałeś numer konta. Więcej o przelewach "
                                           u"przeczytasz na stronie WWW programu (menu Pomoc)."));
}

void TeMojNowyPrzelew::bNormaClick()
{
    // The page is opened only when the dialog is confirmed.
    if (UiHooks().MessageDialog(QStringLiteral(u"!Ten rodzaj wydruku nie jest zgodny z normą!\r\nBank może pobrać "
                                               u"dodatkową opłatę za zlecenie złożone na niewłaściwym formularzu. "
                                               u"Więcej o drukach przelewów przeczytasz na stronie WWW programu; "
                                               u"naciśnij OK, aby ją otworzyć.")))
        OpenMakerPage(QStringLiteral("przelewy"));
}

void ShowMojNowyPrzelew() { RunModalForKind(PrzelewDialogClass<TeMojNowyPrzelew>(), 1); }

void RegisterMojNowyPrzelew()
{
    RegisterNewDocumentForm(16, PrzelewDialogClass<TeMojNowyPrzelew>());
    // The toolbar command goes through entry 16 rather than straight to the dialog; the number has
    // to match the registration above.
    ToolbarServices().QuickTransfer.Register([] { OpenNewDocument(16); });
}
