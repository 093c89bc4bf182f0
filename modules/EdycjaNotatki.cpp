/*
 * Shows and edits one scheduler entry in a dialog, and holds the two functions that open it for a
 * new or an existing entry. The constructor only builds and connects the fields; the first show
 * fills them from the entry, and OK writes them back, so what is typed reaches the entry on OK
 * alone. For a new entry the opening function keeps ownership until OK and then hands it to the
 * scheduler list; an existing entry is changed in place. After OK both functions sort the list
 * again.
 */
#include "modules/EdycjaNotatki.h"

#include "app/WyborKontrahenta.h"
#include "core/CalendarTexts.h"
#include "core/EmailAddress.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "modules/Terminarz.h"
#include "app/Permissions.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/NamedWidget.h"
#include "ui/PickDialog.h"
#include "ui/SlotGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <memory>

namespace {

// The title the telephony call is made under.
const QString kCallingApplication = QStringLiteral("Morwek 2007 - Terminarz");

// The position in this list is the stored kind: showEvent selects by it, bOKClick saves it, and
// cbRodzajChange compares it with SchedulerPlan and SchedulerFinance. Reordering the captions
// would change what stored entries mean.
const QStringList &KindCaptions()
{
    static const QStringList captions{QStringLiteral("Notatka"), QStringLiteral("Plan"),
                                      QStringLiteral("Wpis finansowy")};
    return captions;
}

// The position is the stored repeat mode, 0 to 9, so 6 is "co tydzień". The limit of 9 in
// showEvent and bOKClick has to follow the length of this list.
const QStringList &RepetitionCaptions()
{
    static const QStringList captions{
        QStringLiteral("nie powtarzaj"),       QStringLiteral("codziennie"),
        QString::fromUtf16(u"od poniedziałku do piątku"), QStringLiteral("w soboty"),
        QStringLiteral(u"każdego dnia"),       QString::fromUtf16(u"w niedziele i święta"),
        QStringLiteral(u"co tydzień"),         QStringLiteral(u"co miesiąc"),
        QStringLiteral(u"co kwartał"),         QStringLiteral("co rok")};
    return captions;
}

// A time is kept in the box as one whole number, hours times 100 plus minutes: 14:30 is 1430.
QSpinBox *HhmmBox(QWidget *parent, const char *name)
{
    auto *box = named(new QSpinBox(parent), name);
    box->setRange(0, 2359);
    return box;
}

// The names of a party list's entries, for the who field's suggestions.
void AddPartyNames(QStringList &names, tVqxList *list)
{
    // A list that does not exist adds no suggestions.
    if (!list)
        return;
    const qsizetype count = list->Count();
    for (qsizetype i = 0; i < count; ++i)
        if (auto *party = dynamic_cast<tVqxItem *>(list->RawItem(i)))
            if (!party->Dane.Nazwa.isEmpty() && !names.contains(party->Dane.Nazwa))
                names << party->Dane.Nazwa;
}

// Only the background changes, to white or to the colour of the surrounding window; the field can
// still be edited and its value is still saved.
void SetBase(QWidget *edit, bool white)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, white ? QColor(Qt::white) : edit->window()->palette().color(QPalette::Window));
    edit->setPalette(palette);
}

} // namespace

// The entry may be nullptr, in which case bOKClick makes one. The form keeps a plain pointer and
// never deletes the entry, so an entry passed in must outlive the form's use of it.
TeNotatka::TeNotatka(TTerminarzItem *entry, QWidget *parent) : TVqxForm(parent), m_entry(entry)
{
    setObjectName(QStringLiteral("TeNotatka"));
    setWindowTitle(QStringLiteral("Wpis w Terminarzu"));
    resize(740, 620);
    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;

    auto *holder = named(new QWidget(this), "pDane");
    SetAlign(holder, alClient);
    auto *grid = new QGridLayout(holder);
    int row = 0;
    // Adds one captioned row and moves the row counter on. A field without a button also takes the
    // button's column, so the right edges line up.
    const auto addRow = [&](const QString &caption, QWidget *field, QWidget *button = nullptr) {
        grid->addWidget(new QLabel(caption, holder), row, 0);
        grid->addWidget(field, row, 1, 1, button ? 1 : 2);
        if (button)
            grid->addWidget(button, row, 2);
        ++row;
    };
    const auto button = [&](const char *name, const QString &caption) {
        auto *b = named(new TvqxColorButton(holder), name);
        b->setText(caption);
        return b;
    };

    cbRodzaj = named(new QComboBox(holder), "cbRodzaj");
    cbRodzaj->addItems(KindCaptions());
    deData = named(new TvqxDateEdit(holder), "deData");
    lbDzisiaj = named(new QLabel(holder), "lbDzisiaj");
    lbDzisiaj->setWordWrap(true);
    // Room for three lines is reserved at once, so a longer day description does not push the
    // fields below it up and down.
    lbDzisiaj->setMinimumHeight(lbDzisiaj->fontMetrics().lineSpacing() * 3);
    ceCzas = HhmmBox(holder, "ceCzas");
    ceCzasTrwania = HhmmBox(holder, "ceCzasTrwania");
    ceKoniec = HhmmBox(holder, "ceKoniec");
    // The end is worked out by ceCzasChange from the start and the duration; it is shown only and
    // never saved.
    ceKoniec->setReadOnly(true);
    ceKoniec->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ceKwota = named(new TvqxCurrencyEdit(holder), "ceKwota");
    cbCo = named(new QLineEdit(holder), "cbCo");
    cbKto = named(new QComboBox(holder), "cbKto");
    cbKto->setEditable(true);
    // A name typed and confirmed with Enter is not added to the suggestions.
    cbKto->setInsertPolicy(QComboBox::NoInsert);
    cbGdzie = named(new QLineEdit(holder), "cbGdzie");
    eKomentarz = named(new QLineEdit(holder), "eKomentarz");
    eTelefon = named(new QLineEdit(holder), "eTelefon");
    eFaks = named(new QLineEdit(holder), "eFaks");
    eEmail = named(new QLineEdit(holder), "eEmail");
    eWWW = named(new QLineEdit(holder), "eWWW");
    eGG = named(new QLineEdit(holder), "eGG");
    bTelefon = button("bTelefon", QStringLiteral("Zadzwoń"));
    bEmail = button("bEmail", QStringLiteral("Napisz"));
    bWWW = button("bWWW", QStringLiteral(u"Otwórz"));
    bGG = button("bGG", QStringLiteral("Rozmowa"));
    bWstawKontrahent = button("bWstawKontrahent", QStringLiteral("Kontrahent..."));
    bWstawPrywatne = button("bWstawPrywatne", QStringLiteral("Kontakt..."));

    auto *times = new QWidget(holder);
    auto *timesLayout = new QHBoxLayout(times);
    timesLayout->setContentsMargins(0, 0, 0, 0);
    timesLayout->addWidget(ceCzas);
    timesLayout->addWidget(new QLabel(QStringLiteral("czas trwania:"), times));
    timesLayout->addWidget(ceCzasTrwania);
    timesLayout->addWidget(new QLabel(QStringLiteral("koniec:"), times));
    timesLayout->addWidget(ceKoniec);
    timesLayout->addStretch();

    auto *fill = new QWidget(holder);
    auto *fillLayout = new QHBoxLayout(fill);
    fillLayout->setContentsMargins(0, 0, 0, 0);
    fillLayout->addWidget(bWstawKontrahent);
    fillLayout->addWidget(bWstawPrywatne);
    fillLayout->addStretch();

    cbWazne = named(new QCheckBox(QStringLiteral(u"ważne"), holder), "cbWazne");
    cbPilne = named(new QCheckBox(QStringLiteral("pilne"), holder), "cbPilne");
    cbZrobione = named(new QCheckBox(QStringLiteral("zrobione / zapłacone"), holder), "cbZrobione");
    cbPrzypomnij = named(new QCheckBox(QStringLiteral("przypomnij"), holder), "cbPrzypomnij");
    cbPowtarzaj = named(new QCheckBox(QStringLiteral("powtarzaj:"), holder), "cbPowtarzaj");
    cbJakPowtarzac = named(new QComboBox(holder), "cbJakPowtarzac");
    cbJakPowtarzac->addItems(RepetitionCaptions());
    auto *flags = new QWidget(holder);
    auto *flagsLayout = new QGridLayout(flags);
    flagsLayout->setContentsMargins(0, 0, 0, 0);
    flagsLayout->addWidget(cbWazne, 0, 0);
    flagsLayout->addWidget(cbPilne, 0, 1);
    flagsLayout->addWidget(cbZrobione, 0, 2);
    flagsLayout->addWidget(cbPrzypomnij, 1, 0);
    flagsLayout->addWidget(cbPowtarzaj, 1, 1);
    flagsLayout->addWidget(cbJakPowtarzac, 1, 2);

    addRow(QStringLiteral("Rodzaj:"), cbRodzaj);
    addRow(QStringLiteral("Dzień:"), deData);
    // This row has no caption and bypasses addRow, so it must advance the counter itself or the
    // next row would land on top of it.
    grid->addWidget(lbDzisiaj, row++, 1, 1, 2);
    addRow(QStringLiteral("Godzina:"), times);
    addRow(QStringLiteral("Kwota:"), ceKwota);
    addRow(QStringLiteral("Co:"), cbCo);
    addRow(QStringLiteral("Kto:"), cbKto);
    addRow(QStringLiteral("Gdzie:"), cbGdzie);
    addRow(QStringLiteral("Komentarz:"), eKomentarz);
    addRow(QStringLiteral("Wstaw dane:"), fill);
    addRow(QStringLiteral("Telefon:"), eTelefon, bTelefon);
    addRow(QStringLiteral("Faks:"), eFaks);
    addRow(QStringLiteral("E-mail:"), eEmail, bEmail);
    addRow(QStringLiteral("WWW:"), eWWW, bWWW);
    addRow(QStringLiteral("GG:"), eGG, bGG);
    addRow(QString(), flags);
    grid->setColumnStretch(1, 1);
    // The empty row after the last one takes the spare height, which keeps the fields together at
    // the top.
    grid->setRowStretch(row, 1);

    // The who field suggests the users' and contractors' names; the text
    // typed stays as typed.
    QStringList names;
    // Both calls fill the same list, so a name found among users and contractors is offered once,
    // at its place among the users.
    AddPartyNames(names, UsersList());
    AddPartyNames(names, ContractorsList());
    cbKto->addItems(names);
    // Filling an empty combo box selects its first item; without this reset a new entry would
    // start with the first suggested name as its who.
    cbKto->setCurrentIndex(-1);
    cbKto->setEditText(QString());

    ConnectGuarded(cbRodzaj, &QComboBox::currentIndexChanged, this, [this] { cbRodzajChange(); });
    ConnectGuarded(ceCzas, &QSpinBox::valueChanged, this, [this] { ceCzasChange(); });
    ConnectGuarded(ceCzasTrwania, &QSpinBox::valueChanged, this, [this] { ceCzasChange(); });
    // The text signal also covers a date typed by hand, so the description follows each change of
    // the field.
    ConnectGuarded(deData, &QLineEdit::textChanged, this, [this] { deDataSelect(); });
    ConnectGuarded(bTelefon, &QPushButton::clicked, this, [this] { eTelefonButtonClick(); });
    ConnectGuarded(bEmail, &QPushButton::clicked, this, [this] { eEmailButtonClick(); });
    ConnectGuarded(bWWW, &QPushButton::clicked, this, [this] { eWWWButtonClick(); });
    ConnectGuarded(bGG, &QPushButton::clicked, this, [this] { eGGButtonClick(); });
    ConnectGuarded(bWstawKontrahent, &QPushButton::clicked, this, [this] { bWstawKontrahentClick(); });
    ConnectGuarded(bWstawPrywatne, &QPushButton::clicked, this, [this] { bWstawPrywatneClick(); });
}

void TeNotatka::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Only the first show loads the entry. Loading again after the form was hidden and shown would
    // overwrite what the user has typed.
    if (m_shown)
        return;
    m_shown = true;
    if (m_entry) {
        TTerminarzItem &e = *m_entry;
        // The combo box has no item for a mode outside 0 to 9. The correction goes straight into
        // the entry, before OK, unlike the other fields.
        if (e.RepeatMode() > 9 || e.RepeatMode() < 0)
            e.SetRepeatMode(0);
        deData->SetDate(DateOnly(e.When()));
        // An unknown kind is shown as the nearest known one, 7 as 2 for example, and is saved that
        // way on OK.
        cbRodzaj->setCurrentIndex(qBound(0, e.Kind(), 2));
        ceCzas->setValue(TimeToHhmmInt(TimeOnly(e.When())));
        ceCzasTrwania->setValue(TimeToHhmmInt(e.Duration()));
        ceKwota->SetValue(e.Amount());
        cbKto->setEditText(e.Who());
        cbCo->setText(e.What());
        cbGdzie->setText(e.Place());
        eKomentarz->setText(e.Comment());
        eEmail->setText(e.Email());
        eWWW->setText(e.WebAddress());
        eGG->setText(e.MessengerNumber());
        eTelefon->setText(e.Phone());
        eFaks->setText(e.Fax());
        cbWazne->setChecked(e.Important());
        cbPilne->setChecked(e.Urgent());
        cbZrobione->setChecked(e.Done());
        cbPrzypomnij->setChecked(e.Remind());
        cbPowtarzaj->setChecked(e.Repeats());
        cbJakPowtarzac->setCurrentIndex(e.RepeatMode());
    } else {
        // With no entry only the day is preset; the other fields stay as the constructor left
        // them.
        deData->SetDate(Today());
    }
    // The setters above signal only when a value really changes. Kind 0 and time 0 equal the
    // initial values and would signal nothing, so the description, the colours and the end time
    // are brought up to date here.
    deDataSelect();
    cbRodzajChange();
    ceCzasChange();
}

void TeNotatka::cbRodzajChange()
{
    // White marks the fields that matter for the kind: the times for a plan, the amount for a
    // financial entry, none of them for a note.
    const int kind = cbRodzaj->currentIndex();
    SetBase(ceCzas, kind == SchedulerPlan);
    SetBase(ceCzasTrwania, kind == SchedulerPlan);
    SetBase(ceKwota, kind == SchedulerFinance);
}

void TeNotatka::ceCzasChange()
{
    // The values are turned into times before adding, because the plain numbers do not carry
    // minutes into hours: 1430 and 145 would give 1575 instead of 1615.
    ceKoniec->setValue(TimeToHhmmInt(TimeFromHhmmInt(ceCzas->value()) + TimeFromHhmmInt(ceCzasTrwania->value())));
}

void TeNotatka::deDataSelect()
{
    const TDateTime day = deData->Date();
    // The description comes with markup, which is taken out for the label; an empty date clears
    // the label.
    lbDzisiaj->setText(day == 0 ? QString() : HtmlToText(DayDescriptionWithWorkday(day)));
}

void TeNotatka::bOKClick()
{
    // The result becomes mrOk only on the last line, so an exception on the way leaves the dialog
    // open.
    SetModalResult(mrNone);
    const int kind = cbRodzaj->currentIndex();
    // The date is read before anything is created or changed; if it is refused with an exception,
    // the entry and the list stay as they were.
    const TDateTime day = deData->CheckedDate();
    // Reached only when the form was opened without an entry, which neither function below does.
    // The new entry goes to the list at once, and m_entry keeps it, so a second OK would not add
    // another.
    if (!m_entry) {
        m_entry = new TTerminarzItem(kind);
        SchedulerListOrError().Add(m_entry);
    }
    TTerminarzItem &e = *m_entry;
    e.SetKind(kind);
    // Day and time share one value, the day as the whole part and the time as the fraction: 14:30
    // adds 870/1440, about 0.604.
    e.SetWhen(DateOnly(day) + TimeFromHhmmInt(ceCzas->value()));
    e.SetDuration(TimeFromHhmmInt(ceCzasTrwania->value()));
    e.SetAmount(ceKwota->Value());
    e.SetWho(cbKto->currentText());
    e.SetWhat(cbCo->text());
    e.SetPlace(cbGdzie->text());
    e.SetComment(eKomentarz->text());
    e.SetEmail(eEmail->text());
    e.SetWebAddress(eWWW->text());
    e.SetMessengerNumber(eGG->text());
    e.SetPhone(eTelefon->text());
    e.SetFax(eFaks->text());
    e.SetImportant(cbWazne->isChecked());
    e.SetUrgent(cbPilne->isChecked());
    e.SetDone(cbZrobione->isChecked());
    e.SetRemind(cbPrzypomnij->isChecked());
    e.SetRepeats(cbPowtarzaj->isChecked());
    const int repetition = cbJakPowtarzac->currentIndex();
    // With nothing selected the index is -1, which is saved as 0, no repetition.
    e.SetRepeatMode(repetition > 9 || repetition < 0 ? 0 : repetition);
    SetModalResult(mrOk);
}

void TeNotatka::eTelefonButtonClick()
{
    // The text of the "Co" field goes along as the comment of the call; the name of the called
    // party is left empty.
    tapiRequestMakeCall(eTelefon->text(), kCallingApplication, QString(), cbCo->text());
}

void TeNotatka::eWWWButtonClick() { OpenUrl(eWWW->text()); }

void TeNotatka::eEmailButtonClick()
{
    // The address as the mail links of the lists build it: one recipient,
    // whatever the text holds ("?bcc=" included).
    const QString address = MailtoAddress(eEmail->text());
    // When no address can be built from the text, the button does nothing.
    if (!address.isEmpty())
        OpenUrl(address);
}

void TeNotatka::eGGButtonClick() { OpenMessenger(eGG->text()); }

// Replaces the fields below even where the party has nothing to offer, so no phone or address of a
// previously chosen party remains. What, comment and the flags are left alone, and the entry
// itself changes only on OK.
void TeNotatka::FillFromParty(const TDane &party)
{
    cbKto->setEditText(party.Nazwa);
    cbGdzie->setText(JoinTwo(party.Miasto, party.Adres, QLatin1Char(',')));
    eEmail->setText(party.Email);
    eTelefon->setText(party.Telefon);
    eFaks->setText(party.Faks);
    eWWW->setText(party.WWW);
    eGG->setText(party.GG);
}

void TeNotatka::bWstawKontrahentClick()
{
    // Without a choice the fields keep their contents.
    if (tVqxItem *party = SelectContractor())
        FillFromParty(party->Dane);
}

void TeNotatka::bWstawPrywatneClick()
{
    TStringsWithObjects contacts;
    ListContacts(contacts, QString());
    // The cast gives nullptr both for no choice and for an object that is not a party; the fields
    // then stay unchanged.
    if (auto *party = dynamic_cast<tVqxItem *>(
            PickItem(contacts, QStringLiteral("Kontakty"), QStringLiteral(u"Wybierz osobę z bazy kontaktów"), 0)))
        FillFromParty(party->Dane);
}

// The entry belongs to this function until OK, so cancelling or an exception deletes it and the
// list never sees it.
bool NewSchedulerEntry(int kind, TDateTime date)
{
    tVqxList &list = SchedulerListOrError();
    RequireRight(&list, TRight::Add);
    auto entry = std::make_unique<TTerminarzItem>(kind);
    // A date of 0 keeps the moment the entry's constructor has set.
    if (date != 0)
        entry->SetWhen(date);
    // The form is declared after the entry, so on cancel it is destroyed first and its pointer
    // never outlives the entry.
    std::unique_ptr<TeNotatka> form(CreateForm<TeNotatka>(entry.get()));
    if (form->ShowModal() != mrOk)
        return false;
    list.Add(entry.release());
    // Sorting follows the adding, so the new entry moves to its place.
    SortSchedulerList();
    return true;
}

bool EditSchedulerEntry(TTerminarzItem *entry)
{
    if (!entry)
        return false;
    // The right is checked against the list that holds this entry, before the form opens.
    RequireRight(entry->OwnerList, TRight::Edit);
    std::unique_ptr<TeNotatka> form(CreateForm<TeNotatka>(entry));
    if (form->ShowModal() != mrOk)
        return false;
    // The edit may have moved the entry to another day or hour, so its old place can be wrong.
    SortSchedulerList();
    return true;
}
