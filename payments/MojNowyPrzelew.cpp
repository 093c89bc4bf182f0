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
#include "payments/NowyPrzelew.h"
#include "payments/Przelewy.h"
#include "shell/NewDocRegistry.h"
#include "shell/ToolbarPanel.h"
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

// The warning colour of a missing or wrong field (BGR 4053503).
const QColor kMissing(0xFF, 0xD9, 0x3D);

void Mark(QLineEdit *edit, bool missing)
{
    QPalette palette = edit->parentWidget() ? edit->parentWidget()->palette() : QPalette();
    palette.setColor(QPalette::Base, missing ? kMissing : palette.color(QPalette::Base));
    edit->setPalette(palette);
}

// The service's answer, or nothing while no part answers it: the marks run
// at every key press and never stop the typing.
QString Lookup(const TService<QString(const QString &)> &service, const QString &text)
{
    if (!service.IsRegistered())
        return QString();
    try {
        return service(text);
    } catch (const std::exception &) {
        return QString();
    }
}

QLineEdit *Edit(QWidget *parent, QFormLayout *rows, const char *name, const QString &caption)
{
    auto *edit = Named(new QLineEdit(parent), name);
    rows->addRow(caption, edit);
    return edit;
}

TvqxClickableLabel *Link(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = Named(new TvqxClickableLabel(parent), name);
    label->SetHtmlAware(true);
    label->SetCaption(caption);
    return label;
}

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
    const QString konto =
        Services().FormatAccountNumber.IsRegistered() ? Services().FormatAccountNumber(account) : account;
    return UpperText(name.left(54)) + u'\n' +
           UpperText((code + u' ' + town + QStringLiteral(", ") + street).left(54)) + u'\n' + konto;
}

} // namespace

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
    auto *recipientBox = new QGroupBox(QStringLiteral("Odbiorca"), page);
    auto *recipient = new QFormLayout(recipientBox);
    eNazwa = Edit(recipientBox, recipient, "eNazwa", QStringLiteral("Nazwa:"));
    eAdres = Edit(recipientBox, recipient, "eAdres", QStringLiteral("Adres:"));
    eKod = Edit(recipientBox, recipient, "eKod", QStringLiteral("Kod pocztowy:"));
    eMiasto = Edit(recipientBox, recipient, "eMiasto", QStringLiteral("Miasto:"));
    eKonto = Edit(recipientBox, recipient, "eKonto", QStringLiteral("Konto:"));
    lbBank = Link(recipientBox, "lbBank", QString());
    recipient->addRow(QString(), lbBank);
    iZlyKonto = Link(recipientBox, "iZlyKonto", QStringLiteral(u"<u>nieprawidłowy numer konta!</u>"));
    iZlyKonto->SetGlyph(b_Uwaga);
    recipient->addRow(QString(), iZlyKonto);
    sides->addWidget(recipientBox, 1);
    auto *ownBox = new QGroupBox(QStringLiteral("Zleceniodawca (Twoje dane)"), page);
    auto *own = new QFormLayout(ownBox);
    eJaNazwa = Edit(ownBox, own, "eJaNazwa", QStringLiteral("Nazwa:"));
    eJaAdres = Edit(ownBox, own, "eJaAdres", QStringLiteral("Adres:"));
    eJaKod = Edit(ownBox, own, "eJaKod", QStringLiteral("Kod pocztowy:"));
    eJaMiasto = Edit(ownBox, own, "eJaMiasto", QStringLiteral("Miasto:"));
    eJaKonto = Edit(ownBox, own, "eJaKonto", QStringLiteral("Konto:"));
    lbJaBank = Link(ownBox, "lbJaBank", QString());
    own->addRow(QString(), lbJaBank);
    iZlyJaKonto = Link(ownBox, "iZlyJaKonto", QStringLiteral(u"<u>nieprawidłowy numer konta!</u>"));
    iZlyJaKonto->SetGlyph(b_Uwaga);
    own->addRow(QString(), iZlyJaKonto);
    sides->addWidget(ownBox, 1);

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
    bNorma = Link(page, "bNorma", QStringLiteral(u"<u>Czy wydruk na czystej kartce przyjmie bank?</u>"));
    bNorma->SetGlyph(b_Uwaga);
    column->addWidget(bNorma);
    lbPodglad = Named(new QLabel(page), "lbPodglad");
    lbPodglad->setTextFormat(Qt::PlainText);
    lbPodglad->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lbPodglad->setFrameShape(QFrame::Box);
    lbPodglad->setStyleSheet(QStringLiteral("font-family: monospace; background: #FFF4D6; padding: 6px;"));
    column->addWidget(lbPodglad, 1);

    LinkWizardFrame(frame);
    bDalej1->SetOnDalej([this](int index, TvqxDAlejWstecz, bool &) { bDalej1Dalej(index); });
    bDalej1->SetOnAfterDalej([this](int, TvqxDAlejWstecz, bool &) { eChange(nullptr); });
    bDalej1->SetOnAfterFastEnd([this] { bDalej1AfterFastEnd(); });
    for (QLineEdit *edit : {eNazwa, eAdres, eKod, eMiasto, eKonto, eJaNazwa, eJaAdres, eJaKod, eJaMiasto, eJaKonto})
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this, edit] { eChange(edit); });
    ConnectGuarded(eTytul, &QComboBox::currentTextChanged, this, [this] { eChange(nullptr); });
    ConnectGuarded(eKwota, &QLineEdit::textChanged, this, [this] { eChange(nullptr); });
    ConnectGuarded(rbPrzelew, &QRadioButton::toggled, this, [this] { eChange(nullptr); });
    iZlyKonto->SetOnClick([this] { iZlyKontoClick(); });
    iZlyJaKonto->SetOnClick([this] { iZlyKontoClick(); });
    bNorma->SetOnClick([this] { bNormaClick(); });

    // FormCreate.
    const bool contractors = ContractorsList() && ContractorsList()->Count() > 0;
    rbKopiujKontrahenta->setEnabled(contractors);
    rbKopiujKontrahenta->setVisible(contractors);
    ts->SetTabIndex(0);
}

void TeMojNowyPrzelew::FormShow()
{
    ts->SetTabIndex(0);
    if (UsersList() && UsersList()->Count() > 0)
        if (tVqxItem *user = GetCurrentUser()) {
            const TDane &d = user->Dane;
            eJaNazwa->setText(d.Firma);
            eJaAdres->setText(d.Adres);
            eJaKod->setText(d.Kod);
            eJaMiasto->setText(d.Miasto);
            eJaKonto->setText(d.Konto);
        }
    eChange(nullptr);
}

void TeMojNowyPrzelew::eChange(QObject *sender)
{
    Mark(eTytul->lineEdit(), eTytul->currentText().trimmed().isEmpty());
    Mark(eKwota, eKwota->Value() == Money());
    for (QLineEdit *edit : {eNazwa, eAdres, eKod, eMiasto, eJaNazwa, eJaAdres, eJaKod, eJaMiasto})
        Mark(edit, edit->text().trimmed().isEmpty());
    const QString konto = eKonto->text().trimmed(), jaKonto = eJaKonto->text().trimmed();
    const bool kontoWrong = !konto.isEmpty() && !IsValidBankAccount(konto);
    const bool jaKontoWrong = !jaKonto.isEmpty() && !IsValidBankAccount(jaKonto);
    Mark(eKonto, konto.isEmpty() || kontoWrong);
    Mark(eJaKonto, jaKontoWrong && rbPrzelew->isChecked());
    iZlyKonto->setVisible(kontoWrong);
    iZlyJaKonto->setVisible(jaKontoWrong);
    for (auto [edit, bank] : {std::pair{eKonto, lbBank}, std::pair{eJaKonto, lbJaBank}})
        if (sender == edit || sender == nullptr) {
            const QString head = Lookup(Services().BankHeadOfficeName, edit->text().trimmed());
            const QString branch = Lookup(Services().BankBranchName, edit->text().trimmed());
            bank->SetCaption(EscapeMarkup(head.isEmpty() ? branch : head + QStringLiteral("<br>") + branch));
        }
    for (auto [code, town] : {std::pair{eKod, eMiasto}, std::pair{eJaKod, eJaMiasto}})
        if (sender == code && town->text().isEmpty() && code->text().length() == 6)
            town->setText(Lookup(Services().MiastaForKodPocztowy, code->text()));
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

void TeMojNowyPrzelew::bDalej1Dalej(int page)
{
    if (page != 0)
        return;
    if (rbKopiujKontrahenta->isChecked() && rbKopiujKontrahenta->isEnabled() && rbKopiujKontrahenta->isVisible())
        CopyContractor();
    else if (rbKopiujPrzelew->isChecked())
        CopyPrzelew();
}

void TeMojNowyPrzelew::CopyContractor()
{
    const QString none = QStringLiteral(u"Nie masz żadnych kontrahentów w bazie!");
    if (!ContractorsList() || ContractorsList()->Count() == 0)
        RaiseError(none);
    TStringsWithObjects entries;
    FillAllContractorStrings(&entries);
    if (entries.isEmpty())
        RaiseError(none);
    auto *picked = dynamic_cast<tVqxItem *>(PickItem(entries, QStringLiteral("Wybierz kontrahenta"),
                                                     QStringLiteral(u"Wybierz kontrahenta, dla którego wystawić "
                                                                    u"rachunek!"),
                                                     0));
    if (!picked)
        return;
    const TDane &d = picked->Dane;
    eNazwa->setText(d.Nazwa);
    eAdres->setText(d.Adres);
    eKod->setText(d.Kod);
    eMiasto->setText(d.Miasto);
    eKonto->setText(d.Konto);
}

void TeMojNowyPrzelew::CopyPrzelew()
{
    TStringsWithObjects entries;
    if (tVqxList *list = PrzelewyList())
        for (qsizetype i = list->Count() - 1; i >= 0; --i)
            if (auto *p = dynamic_cast<TPrzelew *>(list->GetItem(i)); p && !dynamic_cast<TPrzekazPocztowy *>(p))
                entries.append({p->OpisHtmlDoListy(), p});
    auto *picked =
        dynamic_cast<TCustomPrzelew *>(PickItem(entries, QStringLiteral("Przelew"),
                                                QStringLiteral("Wybierz wzorzec przelewu"), 0));
    if (!picked)
        return;
    const TDane &d = picked->Odbiorca;
    eNazwa->setText(d.Nazwa);
    eAdres->setText(d.Adres);
    eKod->setText(d.Kod);
    eMiasto->setText(d.Miasto);
    eKonto->setText(d.Konto);
    eTytul->setEditText(picked->Tytul());
    eKwota->SetValue(picked->Kwota());
    rbGotowka->setChecked(picked->GetBool(1));
    rbPrzelew->setChecked(!picked->GetBool(1));
}

int TeMojNowyPrzelew::FormKind() const
{
    if (rbO2nadruk->isChecked())
        return 26;
    if (rbO4nadruk->isChecked())
        return 27;
    return 0;
}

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
    const Money amount = eKwota->Value();
    TPrzelew *p = NewPrzelew(FormKind(), payer, recipient, eTytul->currentText(), Today(), amount,
                             rbGotowka->isChecked(), amount > Money(), false, false);
    PrintNewPrzelewOrTakeOut(p);
    m_made = p;
    SetLastPrzelew(p);
    SetModalResult(mrOk);
}

void TeMojNowyPrzelew::iZlyKontoClick()
{
    UiHooks().MessageDialog(QStringLiteral(u"!Podany numer konta jest nieprawidłowy!\r\nNumer rachunku bankowego "
                                           u"musi mieć długość 26 cyfr, a zawarta w nim liczba kontrolna musi się "
                                           u"zgadzać. Sprawdź, czy dobrze podałeś numer konta. Więcej o przelewach "
                                           u"przeczytasz na stronie WWW programu (menu Pomoc)."));
}

void TeMojNowyPrzelew::bNormaClick()
{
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
    ToolbarServices().QuickTransfer.Register([] { OpenNewDocument(16); });
}
