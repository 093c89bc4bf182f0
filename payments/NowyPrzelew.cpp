/*
 * Lets the user fill in a new transfer or postal money order, makes it and prints it at once,
 * unless a transfer is only planned. The base dialog builds the shared controls, and the two
 * derived dialogs supply the finish step. A finish reads the parties and the fields, makes the
 * transfer, marks a return payment, prints, and only then calls Done, which remembers the transfer
 * and closes the dialog with OK. A printout that fails or is cancelled frees the transfer and
 * raises before Done. The functions at the end open the dialogs or register them for other
 * callers.
 */
#include "payments/NowyPrzelew.h"

#include "core/Dane.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/ShellOpen.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/Validators.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "data/VqxList.h"
#include "documents/PanelKontrahent.h"
#include "payments/MojNowyPrzelew.h"
#include "payments/NowyPrzelewZUS.h"
#include "payments/Przelewy.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/PartyListTexts.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

// ---- Shared steps -------------------------------------------------------------------

namespace {

// Frees the transfer along one of two paths. If the list holds it, Remove hands back ownership and
// the unique_ptr destroys it on return; if there is no list, or Remove gives nothing back, it is
// deleted directly. The pointer is dead afterwards either way, so a caller must not touch it
// again.
void TakeOut(TCustomPrzelew *przelew)
{
    if (tVqxList *list = PrzelewyList()) {
        std::unique_ptr<TVqxPersistent> gone = list->Remove(przelew);
        if (gone)
            return;
    }
    delete przelew;
}

} // namespace

void PrintNewPrzelewOrTakeOut(TCustomPrzelew *przelew)
{
    if (!przelew)
        RaiseUserAbort();
    bool printed = false;
    try {
        // Cleared first, so that a true value left from before cannot pass for the result of this
        // printout.
        przelew->LastPrinted = false;
        przelew->Drukuj();
        printed = przelew->LastPrinted;
    } catch (...) {
        TakeOut(przelew);
        throw;
    }
    // Stands outside the try block: were the abort raised inside it, the catch would call TakeOut
    // a second time on a transfer already freed.
    if (!printed) {
        TakeOut(przelew);
        RaiseUserAbort();
    }
}


// ---- The common dialog ------------------------------------------------------------

namespace {

TvqxPanel *TransferHost(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

} // namespace

TvqxColorButton *StripButton(QWidget *strip, const char *name, const QString &caption, int glyph)
{
    auto *button = Named(new TvqxColorButton(strip), name);
    button->SetCaptionGlyph(caption, TVqxGlyphType(glyph));
    button->SetModalResult(mrNone);
    SetAlign(button, alRight);
    return button;
}

TvqxPanel *BottomStrip(QWidget *form) { return TransferHost(form, "pDolny", alBottom); }

// Builds the controls shared by both dialogs. bZakoncz keeps the mrNone that StripButton gives it,
// so a click does not close the dialog by itself; OK comes only from Done, after the finish has
// succeeded.
TeNowyPrzelewBase::TeNowyPrzelewBase(int partyMode, QWidget *parent) : TeDocumentWizard(parent)
{
    resize(860, 480);
    pDolny = BottomStrip(this);
    bAnuluj = StripButton(pDolny, "bAnuluj", QStringLiteral("Anuluj"), b_Anuluj);
    bAnuluj->SetCancel(true);
    SetCancelButton(bAnuluj);
    bAnuluj->SetModalResult(mrCancel);
    bZakoncz = StripButton(pDolny, "bZakoncz", QStringLiteral(u"Zakończ i drukuj"), b_Drukuj);
    bZakoncz->SetDefault(true);
    bZakoncz->SetOnClick([this] { bZakonczClick(); });
    pDolny->setFixedHeight(bZakoncz->sizeHint().height() + 8);
    pLewy = TransferHost(this, "pLewy", alLeft);
    pLewy->setMinimumWidth(320);
    auto *pPrawy = TransferHost(this, "pPrawy", alClient);
    m_fields = Named(new QWidget(pPrawy), "pPola");
    SetAlign(m_fields, alClient);
    auto *rows = new QFormLayout(m_fields);
    lbUser = Named(new TvqxClickableLabel(m_fields), "lbUser");
    rows->addRow(partyMode == 3 ? QStringLiteral("Nadawca:") : QStringLiteral("Zleceniodawca:"), lbUser);

    eTYtulem = NewDictionaryCombo(m_fields, "eTYtulem", u"TytulyPrzelewu.dat");
    rows->addRow(QStringLiteral(u"Tytułem:"), eTYtulem);
    ceKwota = Named(new TvqxCurrencyEdit(m_fields), "ceKwota");
    ceKwota->setFixedWidth(140);
    rows->addRow(QStringLiteral("Kwota:"), ceKwota);
    lbKwotaSlownie = Named(new QLabel(m_fields), "lbKwotaSlownie");
    lbKwotaSlownie->setWordWrap(true);
    lbKwotaSlownie->setTextFormat(Qt::PlainText);
    rows->addRow(QStringLiteral(u"Słownie:"), lbKwotaSlownie);
    cbDrukujKwote = Named(new QCheckBox(QStringLiteral(u"drukuj kwotę"), m_fields), "cbDrukujKwote");
    cbDrukujKwote->setChecked(true);
    rows->addRow(QString(), cbDrukujKwote);
    deData = Named(new TvqxDateEdit(m_fields), "deData");
    deData->setFixedWidth(140);
    deData->SetDate(Today());
    rows->addRow(QStringLiteral("Data:"), deData);
    cbWplataZwrotna = Named(new QCheckBox(QStringLiteral(u"wpłata zwrotna (kontrahent płaci nam)"), m_fields),
                            "cbWplataZwrotna");
    rows->addRow(QString(), cbWplataZwrotna);

    m_user.Bind(lbUser);
    PanelKontrahentCreate(pLewy, partyMode, false);

    // Connected after the starting values are set, so filling the fields above starts no refresh.
    // RefreshTexts is virtual, so once a derived dialog is constructed these connections reach its
    // override. cbWplataZwrotna changes no text and is read only on finish.
    ConnectGuarded(ceKwota, &QLineEdit::textChanged, this, [this] { RefreshTexts(); });
    ConnectGuarded(eTYtulem, &QComboBox::currentTextChanged, this, [this] { RefreshTexts(); });
    ConnectGuarded(cbDrukujKwote, &QCheckBox::toggled, this, [this] { RefreshTexts(); });
}

// Runs after Prefill when the dialog is opened with data, so it has to prefer the date kept in
// m_givenDate; setting today's date regardless would lose the caller's. A value of 0 means that no
// date was given.
void TeNowyPrzelewBase::FormShow()
{
    deData->SetDate(m_givenDate != 0 ? m_givenDate : Today());
    RefreshTexts();
}

void TeNowyPrzelewBase::Prefill(const TDane *dane, const QString &title, Money amount, TDateTime date)
{
    if (dane)
        PanelKontrahentSetDane(*dane);
    if (!title.isEmpty())
        eTYtulem->setEditText(title);
    if (amount != Money())
        ceKwota->SetValue(amount);
    if (date != 0) {
        m_givenDate = date;
        deData->SetDate(date);
    }
    RefreshTexts();
}

void TeNowyPrzelewBase::RefreshTexts()
{
    lbKwotaSlownie->setText(cbDrukujKwote->isChecked() ? AmountInWords(ceKwota->Value()) : QStringLiteral("-"));
}

void TeNowyPrzelewBase::RequireTitle() const
{
    if (eTYtulem->currentText().trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać tytuł płatności!\r\nMoże to być numer faktury, określenie "
                                  u"zobowiązania itd."));
}

// With the user as U and the panel's party as K, the result is payer U and recipient K, or payer K
// and recipient U when cbWplataZwrotna is ticked. The ordinary transfer does these steps itself,
// since it may have to replace the payer's account before the swap.
void TeNowyPrzelewBase::Parties(TDane &payer, TDane &recipient) const
{
    payer = GetOrCreateCurrentUser()->Dane;
    PanelKontrahentGetDane(recipient);
    if (cbWplataZwrotna->isChecked())
        SwapDane(payer, recipient);
}

void TeNowyPrzelewBase::Done(TCustomPrzelew *przelew)
{
    m_made = przelew;
    SetLastPrzelew(przelew);
    SetModalResult(mrOk);
}

// ---- The transfer ---------------------------------------------------------------------

namespace {

// The little pictures of the three layouts: a sheet with the parts of the
// form, outlined where the pre-printed paper brings them, filled where the
// program draws the whole form.
QPixmap LayoutPicture(int parts, bool whole)
{
    QPixmap pixmap(96, 72);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 0.5, 79, 71));
    // Shares 70 pixels of the sheet among the parts, each box drawn 2 pixels shorter to leave a
    // gap. Two parts give boxes 33 high at 1.5 and 36.5; four give a step of 17.5 and boxes 15.5
    // high. parts is the divisor, so it must be above zero.
    const double height = 70.0 / parts;
    for (int i = 0; i < parts; ++i) {
        const QRectF part(10.5, 1.5 + i * height, 75, height - 2);
        p.setBrush(whole ? QColor(0xE3, 0xF2, 0xF0) : QColor(0xFF, 0xF4, 0xD6));
        p.setPen(QPen(whole ? QColor(0x2A, 0x7F, 0x62) : QColor(0xB5, 0x8B, 0x2E), 1));
        p.drawRect(part);
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1, Qt::DotLine));
        for (int line = 1; line <= 3; ++line) {
            const double y = part.top() + line * part.height() / 4;
            p.drawLine(QPointF(part.left() + 4, y), QPointF(part.right() - 4, y));
        }
    }
    return pixmap;
}

QLabel *Picture(QWidget *parent, const char *name, const QPixmap &pixmap)
{
    auto *label = Named(new QLabel(parent), name);
    label->setPixmap(pixmap);
    label->setFixedSize(pixmap.size());
    return label;
}

} // namespace

TeNowyPrzelew::TeNowyPrzelew(QWidget *parent) : TeNowyPrzelewBase(1, parent)
{
    setObjectName(QStringLiteral("TeNowyPrzelew"));
    setWindowTitle(QStringLiteral(u"Nowy przelew"));
    auto *rows = static_cast<QFormLayout *>(Fields()->layout());
    lbTytulemWydruk = Named(new QLabel(Fields()), "lbTytulemWydruk");
    lbTytulemWydruk->setTextFormat(Qt::PlainText);
    lbTytulemWydruk->setStyleSheet(QStringLiteral("font-family: monospace;"));
    // Rows count from 0: the base put the user in row 0, the title in 1 and the amount in 2.
    // Inserting at 2 places the preview right under the title and pushes the amount down to 3.
    rows->insertRow(2, QStringLiteral("Na druku:"), lbTytulemWydruk);
    cbDrukujDate = Named(new QCheckBox(QStringLiteral(u"drukuj datę"), Fields()), "cbDrukujDate");
    rows->addRow(QString(), cbDrukujDate);
    cbPlanuj = Named(new QCheckBox(QStringLiteral(u"planowany (zapisz bez drukowania)"), Fields()), "cbPlanuj");
    rows->addRow(QString(), cbPlanuj);
    auto *how = new QHBoxLayout;
    auto *howBox = new QWidget(Fields());
    howBox->setLayout(how);
    how->setContentsMargins(0, 0, 0, 0);
    // Radio buttons with the same parent exclude one another. This pair sits in howBox and the
    // three paper choices in a widget of their own; a common parent would merge them into one
    // group of five with a single choice.
    rbBezgotowkowy = Named(new QRadioButton(QStringLiteral("polecenie przelewu"), howBox), "rbBezgotowkowy");
    rbGotowkowy = Named(new QRadioButton(QStringLiteral(u"wpłata gotówkowa"), howBox), "rbGotowkowy");
    rbBezgotowkowy->setChecked(true);
    how->addWidget(rbBezgotowkowy);
    how->addWidget(rbGotowkowy);
    how->addStretch(1);
    rows->addRow(QStringLiteral("Rodzaj:"), howBox);

    auto *layouts = new QWidget(Fields());
    auto *grid = new QHBoxLayout(layouts);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto column = [&](QRadioButton *&radio, const char *name, const QString &caption, QLabel *picture) {
        auto *box = new QVBoxLayout;
        radio = Named(new QRadioButton(caption, layouts), name);
        box->addWidget(picture, 0, Qt::AlignHCenter);
        box->addWidget(radio, 0, Qt::AlignHCenter);
        grid->addLayout(box);
    };
    iO2_A = Picture(layouts, "iO2_A", LayoutPicture(2, false));
    iO4_A = Picture(layouts, "iO4_A", LayoutPicture(4, false));
    iO4_B = Picture(layouts, "iO4_B", LayoutPicture(2, true));
    column(rbO2nadruk, "rbO2nadruk", QStringLiteral("na druku O2"), iO2_A);
    column(rbO4nadruk, "rbO4nadruk", QStringLiteral("na druku O4"), iO4_A);
    column(rbCzystaKartka, "rbCzystaKartka", QStringLiteral("na czystej kartce"), iO4_B);
    grid->addStretch(1);
    rows->addRow(QStringLiteral("Formularz:"), layouts);
    lbFormularze = Named(new TvqxClickableLabel(Fields()), "lbFormularze");
    lbFormularze->SetHtmlAware(true);
    lbFormularze->SetCaption(QStringLiteral(u"<u>Skąd wziąć druki przelewów?</u>"));
    lbFormularze->SetOnClick([] { OpenMakerPage(QStringLiteral("druki")); });
    rows->addRow(QString(), lbFormularze);

    // Chosen before the toggles are connected, so no handler runs yet; the direct LayoutClick call
    // at the end brings fonts and pictures into line with this first choice.
    if (Opcje().FormularzeDomyslnie)
        rbO2nadruk->setChecked(true);
    else
        rbCzystaKartka->setChecked(true);
    for (QRadioButton *radio : {rbO2nadruk, rbO4nadruk, rbCzystaKartka})
        ConnectGuarded(radio, &QRadioButton::toggled, this, [this] { LayoutClick(); });
    LayoutClick();
}

void TeNowyPrzelew::RefreshTexts()
{
    TeNowyPrzelewBase::RefreshTexts();
    const QString title = eTYtulem->currentText();
    lbTytulemWydruk->setText(UpperText(FirstLineOf50(title)) + u'\n' + UpperText(SecondLineOf50(title)));
}

// Works out all three pairs from the buttons' present state instead of tracking what changed.
// Changing the choice toggles two radios, one off and one on, so it may run twice for one click
// with the same final result.
void TeNowyPrzelew::LayoutClick()
{
    const std::pair<QRadioButton *, QLabel *> pairs[] = {
        {rbO2nadruk, iO2_A}, {rbO4nadruk, iO4_A}, {rbCzystaKartka, iO4_B}};
    for (auto [radio, picture] : pairs) {
        QFont font = radio->font();
        font.setBold(radio->isChecked());
        radio->setFont(font);
        picture->setEnabled(radio->isChecked());
    }
}

int LayoutFormKind(const QRadioButton *o2, const QRadioButton *o4)
{
    if (o2->isChecked())
        return 26;
    if (o4->isChecked())
        return 27;
    return 0;
}

int TeNowyPrzelew::FormKind() const { return LayoutFormKind(rbO2nadruk, rbO4nadruk); }

void TeNowyPrzelew::bZakonczClick()
{
    RequireTitle();
    const int formKind = FormKind();
    TDane payer, recipient;
    payer = GetOrCreateCurrentUser()->Dane;
    PanelKontrahentGetDane(recipient);
    // The firm's own account to use with this contractor.
    if (tVqxItem *item = PanelKontrahentGetItem(); item && !item->OtherAccount().isEmpty())
        payer.Konto = item->OtherAccount();
    // The account was replaced before the swap, so in a return payment it travels with the firm's
    // data: with OtherAccount B the firm becomes the recipient, and B is the account the
    // contractor pays into.
    const bool back = cbWplataZwrotna->isChecked();
    if (back)
        SwapDane(payer, recipient);
    // Tested after the swap, so it looks at the account the money goes to, whichever side that is.
    // The question appears only for an invalid number; a refusal returns before anything is made
    // and leaves the dialog open.
    if (!IsValidBankAccount(recipient.Konto) &&
        !UiHooks().MessageDialog(
            QStringLiteral(u"Nie podałeś prawidłowego konta odbiorcy! Czy na pewno kontynuować?\r\n"
                           u"Numer konta odbiorcy przelewu musi być podany w formacje NRB (IBAN), a liczba "
                           u"kontrolna numeru rachunku musi się zgadzać. Przelew z nieprawidłowym numerem rachunku "
                           u"nie będzie przyjęty.\r\n") +
            recipient.Konto))
        return;
    const bool planned = cbPlanuj->isChecked();
    // The field values are arguments, so they are read before NewPrzelew starts; an error raised
    // while reading one leaves no transfer to take out.
    TPrzelew *p = NewPrzelew(formKind, payer, recipient, eTYtulem->currentText(), deData->CheckedDate(),
                             ceKwota->CheckedValue(), rbGotowkowy->isChecked(), cbDrukujKwote->isChecked(),
                             cbDrukujDate->isChecked(), planned);
    if (back)
        p->SetReturnPayment(true);
    // A planned transfer skips the printout and is kept as made. Otherwise a printout that did not
    // take place raises from here, so Done is not reached.
    if (!planned)
        PrintNewPrzelewOrTakeOut(p);
    Done(p);
}

// ---- The postal order -------------------------------------------------------------

TeNowyPrzekazPocztowy::TeNowyPrzekazPocztowy(QWidget *parent) : TeNowyPrzelewBase(3, parent)
{
    setObjectName(QStringLiteral("TeNowyPrzekazPocztowy"));
    setWindowTitle(QStringLiteral(u"Nowy przekaz pocztowy"));
    resize(820, 400);
}

// Takes the same course as the ordinary transfer, with Parties doing the swap, but has no planned
// variant: the order must be printed to be kept.
void TeNowyPrzekazPocztowy::bZakonczClick()
{
    TDane sender, addressee;
    Parties(sender, addressee);
    TPrzekazPocztowy *p =
        NewPrzekazPocztowy(sender, addressee, eTYtulem->currentText(), deData->CheckedDate(), ceKwota->CheckedValue());
    if (cbWplataZwrotna->isChecked())
        p->SetReturnPayment(true);
    PrintNewPrzelewOrTakeOut(p);
    Done(p);
}

// ---- Entry points -------------------------------------------------------------------

void RequirePrzelewyAddRight() { RequireAddRight(PrzelewyList()); }

bool ShowNewPrzelew() { return RunModalForKind(PrzelewDialogClass<TeNowyPrzelew>(), 1); }

// The lambda holds references to the arguments and to party, and PrzelewDialogClass stores it in a
// std::function. The form class made here is therefore usable only until this function returns and
// must not be registered or kept.
bool ShowNewPrzelewFor(const TDane &dane, const QString &title, Money amount, TDateTime date)
{
    SetLastPrzelew(nullptr);
    // An account number by itself is enough to count as a party, even where DaneIsEmpty finds the
    // rest empty.
    const bool party = !DaneIsEmpty(dane) || !dane.Konto.isEmpty();
    return RunModalForKind(PrzelewDialogClass<TeNowyPrzelew>([&](TeNowyPrzelew &form) {
                               form.FinishConstruction();
                               form.Prefill(party ? &dane : nullptr, title, amount, date);
                           }),
                           1);
}

bool ShowNewPrzekazPocztowy()
{
    SetLastPrzelew(nullptr);
    return RunModalForKind(PrzelewDialogClass<TeNowyPrzekazPocztowy>(), 1);
}

void RegisterNowyPrzelew()
{
    // The prepare step runs whenever a form is made, after the right to add has been checked, so
    // the remembered transfer is cleared at each opening and not once at registration.
    RegisterNewDocumentForm(31, PrzelewDialogClass<TeNowyPrzekazPocztowy>([](TeNowyPrzekazPocztowy &) {
                                    SetLastPrzelew(nullptr);
                                }));
    RegisterNewDocumentForm(32, PrzelewDialogClass<TeNowyPrzelew>());
    DocumentsServices().ShowNewPrzelewFor.Register(
        [](const TDane &dane, const QString &title, Money amount, TDateTime date) {
            return ShowNewPrzelewFor(dane, title, amount, date);
        });
}

void RegisterPrzelewDialogs()
{
    RegisterNowyPrzelew();
    RegisterMojNowyPrzelew();
    RegisterNowyPrzelewZUS();
}
