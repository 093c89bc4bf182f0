/*
 * Builds the widgets of three dialogs from one constructor and moves data between them and a
 * correspondence record. The mode decides which optional controls exist, and later code mostly
 * tests those pointers for null instead of asking for the mode again. ShowItem carries a record to
 * the screen and WriteFields carries the screen back, so the two must cover the same fields. A new
 * record is filled completely before it joins the list, and the number counter is committed only
 * after that. An edit goes through a working copy and needs ShowItem to have run before the dialog
 * is shown.
 */
#include "contacts/NowaKorespondencja.h"

#include "contacts/Korespondencja.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/Options.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "data/TextLists.h"
#include "data/VqxList.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/LookupCombo.h"
#include "ui/NamedWidget.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <memory>

namespace {

// The open and the save dialog share these three values. The filter is a chain of caption and mask
// pairs split by "|", so "Pliki tekstowe TXT" goes with *.txt.
const QString kTitle = QStringLiteral(u"Treść listu");
const QString kFile = QStringLiteral("list.txt");
const QString kFilter = QStringLiteral("Pliki tekstowe TXT|*.txt|Inne pliki|*.*");

TvqxPanel *Host(QWidget *parent, const char *name, TAlign align)
{
    return named(new TvqxPanel(parent, align), name);
}

// A label and its control on a row of the grid.
template <class T> T *Row(QGridLayout *grid, int row, int column, const QString &caption, T *control)
{
    // Each call takes two neighbouring grid columns, so callers pass 0 or 2: with column 2 the
    // caption lands in column 2 and the control in column 3. The label takes its parent from the
    // control, which must therefore have been created with one.
    grid->addWidget(new QLabel(caption, control->parentWidget()), row, column);
    grid->addWidget(control, row, column + 1);
    return control;
}

// The texts typed in the dictionary combos are offered the next time.
void RememberTexts(std::initializer_list<std::pair<int, QWidget *>> combos)
{
    // A combo that the current mode did not create arrives as null and is skipped, and so is a
    // name for which no list is registered.
    for (const auto &[list, combo] : combos)
        if (combo)
            if (TVqxStringList *l = FindRegisteredStringList(CorrespondenceTextListNames().at(list)))
                RememberComboText(*l, combo);
}

} // namespace

TeKorespondencjaForm::TeKorespondencjaForm(TMode mode, QWidget *parent) : TeDocumentWizard(parent), m_mode(mode)
{
    resize(960, 600);
    // The editor is neither Incoming nor Outgoing, so both flags are true for it and it gets both
    // sets of optional controls; each wizard has exactly one flag true.
    const bool in = mode != Outgoing, out = mode != Incoming;

    pDolny = Host(this, "pDolny", alBottom);
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph) {
        auto *b = named(new TvqxColorButton(pDolny), name);
        b->SetCaptionGlyph(caption, glyph);
        // The button starts without a result of its own, so the click handler decides: it sets
        // mrOk on the form only after its work has succeeded. The Cancel buttons below replace
        // this with mrCancel.
        b->SetModalResult(mrNone);
        SetAlign(b, alRight);
        return b;
    };
    if (mode == Editor) {
        bAnuluj = button("bAnuluj", QStringLiteral("Anuluj"), b_Anuluj);
        bAnuluj->SetCancel(true);
        bAnuluj->SetModalResult(mrCancel);
        bOK = button("bOK", QStringLiteral("OK"), b_OK);
        // The handler can raise, for instance on a field that does not read, so the click runs
        // inside GuardedCall, which shows the failure instead of letting it escape into the Qt
        // event loop.
        bOK->SetOnClick([this] { GuardedCall([this] { bOKClick(); }); });
    } else {
        bAnuluj = button("bAnuluj", QStringLiteral("Anuluj"), b_Anuluj);
        bAnuluj->SetCancel(true);
        bAnuluj->SetModalResult(mrCancel);
        bDrukujUmowe = button("bDrukujUmowe", QStringLiteral("Zapisz"), b_Zapisz);
        bDrukujUmowe->SetOnClick([this] { GuardedCall([this] { bDrukujUmoweClick(); }); });
    }
    bUstawienia = named(new TvqxClickableLabel(pDolny), "bUstawienia");
    bUstawienia->SetCaption(QStringLiteral(u"<u>Ustawienia wydruków</u>"));
    bUstawienia->SetOnClick([] { GuardedCall([] { DocumentsServices().ShowPrintSettings(); }); });
    SetAlign(bUstawienia, alLeft);
    // Both branches above create bAnuluj, which makes it the one button whose height can be asked
    // for in each mode.
    pDolny->setFixedHeight(bAnuluj->sizeHint().height() + 8);

    pLewy = Host(this, "pLewy", alLeft);
    pLewy->setFixedWidth(300);
    auto *pPrawy = Host(this, "pPrawy", alClient);
    pNumer = Host(pPrawy, "pNumer", alTop);
    // Only the editor gets a plain number edit. In the wizards lbNumer stays null and the space is
    // filled by PanelNumerCreate at the end of this constructor.
    if (mode == Editor) {
        auto *row = new QWidget(pNumer);
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(new QLabel(QStringLiteral("Numer:"), row));
        lbNumer = named(new QLineEdit(row), "lbNumer");
        l->addWidget(lbNumer, 1);
        SetAlign(row, alClient);
        pNumer->setFixedHeight(row->sizeHint().height());
    }
    ts = named(new TvqxTabSetFlat(pPrawy), "ts");
    SetAlign(ts, alTop);
    nb = named(new TNotebook(pPrawy), "nb");
    SetAlign(nb, alClient);

    // Page 1: the item itself.
    QWidget *p1 = nb->AddPage(QStringLiteral("Korespondencja"));
    auto *g1 = new QGridLayout(p1);
    auto *kinds = new QGroupBox(QStringLiteral("Rodzaj"), p1);
    auto *kl = new QHBoxLayout(kinds);
    // Qt makes radio buttons with the same parent exclusive, so all six must be children of the
    // one group box. A button with another parent could be checked together with one of these.
    const auto radio = [&](const char *name, const QString &caption) {
        auto *r = named(new QRadioButton(caption, kinds), name);
        kl->addWidget(r);
        return r;
    };
    rbList = radio("rbList", QStringLiteral("list"));
    rbFaks = radio("rbFaks", QStringLiteral("faks"));
    rbEmail = radio("rbEmail", QStringLiteral("e-mail"));
    rbPaczka = radio("rbPaczka", QStringLiteral("paczka"));
    rbKurier = radio("rbKurier", QStringLiteral("kurier"));
    rbInne = radio("rbInne", QStringLiteral("inna"));
    rbList->setChecked(true);
    g1->addWidget(kinds, 0, 0, 1, 4);
    // The index selects the text list behind the combo. RememberTypedTexts repeats the same
    // numbers, for example 4 for cbKategoria in both places; changing only one would store typed
    // texts in a different list from the one offered.
    const auto combo = [&](const char *name, int index) {
        return NewDictionaryCombo(p1, name, reinterpret_cast<const char16_t *>(
                                                CorrespondenceTextListNames().at(index).utf16()));
    };
    eDataSporzadzenia = Row(g1, 1, 0, QStringLiteral(u"Data sporządzenia:"),
                            named(new TvqxDateEdit(p1), "eDataSporzadzenia"));
    // Only the drawing-up date is preset to today. In the editor ShowItem replaces it with the
    // date of the item.
    eDataSporzadzenia->SetDate(Today());
    eMiejsceSporzadzenia = Row(g1, 1, 2, QStringLiteral(u"Miejsce:"), combo("eMiejsceSporzadzenia", 0));
    eDataNadania = Row(g1, 2, 0, QStringLiteral("Data nadania:"), named(new TvqxDateEdit(p1), "eDataNadania"));
    eUrzadNadania = Row(g1, 2, 2, QStringLiteral(u"Urząd nadania:"), combo("eUrzadNadania", 1));
    eNalepkaR = Row(g1, 3, 0, QStringLiteral("Nalepka R:"), named(new QLineEdit(p1), "eNalepkaR"));
    eDodatkowe = Row(g1, 3, 2, QStringLiteral("Dodatkowe:"), named(new QLineEdit(p1), "eDodatkowe"));
    cbDotyczy = Row(g1, 4, 0, QStringLiteral("Dotyczy:"), combo("cbDotyczy", 2));
    cbGrupa = Row(g1, 4, 2, QStringLiteral("Grupa:"), combo("cbGrupa", 3));
    cbKategoria = Row(g1, 5, 0, QStringLiteral("Kategoria:"), combo("cbKategoria", 4));
    cbOsobaOdpowiedzialna = Row(g1, 5, 2, QStringLiteral("Odpowiedzialny:"), combo("cbOsobaOdpowiedzialna", 5));
    ceKwota = Row(g1, 6, 0, QStringLiteral("Kwota:"), named(new TvqxNumberEdit(p1), "ceKwota"));
    // This pointer also serves as the marker for the whole incoming set: WriteFields and ShowItem
    // test it alone before using the handling controls. Those controls must therefore be created
    // under the same condition.
    if (in)
        eDataWplywu = Row(g1, 6, 2, QStringLiteral(u"Data wpływu:"), named(new TvqxDateEdit(p1), "eDataWplywu"));
    if (out) {
        // In the same way ceOplata stands for cePobranie too, which is used later without a test
        // of its own.
        ceOplata = Row(g1, 7, 0, QStringLiteral(u"Opłata:"), named(new TvqxNumberEdit(p1), "ceOplata"));
        cePobranie = Row(g1, 7, 2, QStringLiteral("Pobranie:"), named(new TvqxNumberEdit(p1), "cePobranie"));
    }
    auto *flags = new QWidget(p1);
    auto *fl = new QHBoxLayout(flags);
    fl->setContentsMargins(0, 0, 0, 0);
    cbPilna = named(new QCheckBox(QStringLiteral("pilna"), flags), "cbPilna");
    cbNiewazna = named(new QCheckBox(QStringLiteral(u"nieważna"), flags), "cbNiewazna");
    cbUrzedowa = named(new QCheckBox(QStringLiteral(u"urzędowa"), flags), "cbUrzedowa");
    for (QCheckBox *b : {cbPilna, cbNiewazna, cbUrzedowa})
        fl->addWidget(b);
    fl->addStretch(1);
    g1->addWidget(flags, 8, 1, 1, 3);
    if (in) {
        auto *handling = new QGroupBox(QStringLiteral(u"Załatwienie"), p1);
        auto *hg = new QGridLayout(handling);
        cbDoZalatwienia = named(new QCheckBox(QStringLiteral(u"do załatwienia"), handling), "cbDoZalatwienia");
        hg->addWidget(cbDoZalatwienia, 0, 0, 1, 2);
        eTerminZalatwienia = Row(hg, 1, 0, QStringLiteral("Termin:"),
                                 named(new TvqxDateEdit(handling), "eTerminZalatwienia"));
        eDataZalatwienia = Row(hg, 1, 2, QStringLiteral(u"Data załatwienia:"),
                               named(new TvqxDateEdit(handling), "eDataZalatwienia"));
        eNumerOdpowiedzi = Row(hg, 2, 0, QStringLiteral(u"Odpowiedź nr:"),
                               named(new QLineEdit(handling), "eNumerOdpowiedzi"));
        // The combo helper above would give p1 as the parent. This combo belongs inside the group
        // box, and Row also takes the parent of its caption from it, so it is created directly,
        // with list index 6.
        cbSposobZalatwienia = Row(hg, 2, 2, QStringLiteral(u"Sposób:"),
                                  NewDictionaryCombo(handling, "cbSposobZalatwienia",
                                                     reinterpret_cast<const char16_t *>(
                                                         CorrespondenceTextListNames().at(6).utf16())));
        cbPozytywnie = named(new QCheckBox(QStringLiteral("pozytywnie"), handling), "cbPozytywnie");
        cbNegatywnie = named(new QCheckBox(QStringLiteral("negatywnie"), handling), "cbNegatywnie");
        cbReklamacja = named(new QCheckBox(QStringLiteral("reklamacja"), handling), "cbReklamacja");
        hg->addWidget(cbPozytywnie, 3, 1);
        hg->addWidget(cbNegatywnie, 3, 2);
        hg->addWidget(cbReklamacja, 3, 3);
        g1->addWidget(handling, 9, 0, 1, 4);
    }
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);
    // Row 10 holds no widget. It takes the spare height, which keeps rows 0 to 9 together at the
    // top of the page.
    g1->setRowStretch(10, 1);

    // Page 2: comment and content.
    QWidget *p2 = nb->AddPage(QStringLiteral(u"Treść"));
    auto *g2 = new QGridLayout(p2);
    g2->addWidget(new QLabel(QStringLiteral("Komentarz:"), p2), 0, 0);
    mKomentarz = named(new QPlainTextEdit(p2), "mKomentarz");
    mKomentarz->setFixedHeight(70);
    g2->addWidget(mKomentarz, 1, 0, 1, 2);
    g2->addWidget(new QLabel(QStringLiteral(u"Treść korespondencji:"), p2), 2, 0);
    bsklonuj = named(new TvqxClickableLabel(p2), "bsklonuj");
    bsklonuj->SetCaption(QStringLiteral(u"<u>skopiuj treść z innej korespondencji…</u>"));
    bsklonuj->SetOnClick([this] { GuardedCall([this] { bsklonujClick(); }); });
    g2->addWidget(bsklonuj, 2, 1, Qt::AlignRight);
    mTresc = named(new QPlainTextEdit(p2), "mTresc");
    g2->addWidget(mTresc, 3, 0, 1, 2);
    g2->setRowStretch(3, 1);
    pmTresc = named(new QMenu(this), "pmTresc");
    auto *read = pmTresc->addAction(QStringLiteral(u"Odczytaj treść listu z pliku…"));
    read->setObjectName(QStringLiteral("Odczytajtrelistuzpliku1"));
    connect(read, &QAction::triggered, this, [this] { GuardedCall([this] { Odczytajtrelistuzpliku1Click(); }); });
    auto *write = pmTresc->addAction(QStringLiteral(u"Zapisz treść listu do pliku…"));
    write->setObjectName(QStringLiteral("Zapisztrelistudopliku1"));
    connect(write, &QAction::triggered, this, [this] { GuardedCall([this] { Zapisztrelistudopliku1Click(); }); });
    // Without this policy Qt would show the standard menu of the text edit and would not emit the
    // signal connected below.
    mTresc->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mTresc, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmTresc->popup(mTresc->mapToGlobal(at)); });

    ts->SetNotebook(nb);
    ts->SetTabIndex(0);

    PanelKontrahentCreate(pLewy, 3, false);
    // The two directions are numbered from separate option entries, and the panel gets the address
    // of the one it should work with. This is also why saving a new item asks the panel for the
    // number, while the editor reads lbNumer.
    if (mode != Editor)
        PanelNumerCreate(pNumer, mode == Incoming ? &Opcje().NumerKorIn : &Opcje().NumerKorOut,
                         CorrespondenceList());
}

// The derived classes only choose the mode, the object name and the title. The mode has to go
// through the base constructor because the controls are already created there.
TeNowaKorespondencja::TeNowaKorespondencja(QWidget *parent) : TeKorespondencjaForm(Incoming, parent)
{
    setObjectName(QStringLiteral("TeNowaKorespondencja"));
    setWindowTitle(QStringLiteral(u"Nowa korespondencja przychodząca"));
}

TeNowaKorWychodzaca::TeNowaKorWychodzaca(QWidget *parent) : TeKorespondencjaForm(Outgoing, parent)
{
    setObjectName(QStringLiteral("TeNowaKorWychodzaca"));
    setWindowTitle(QStringLiteral(u"Nowa korespondencja wychodząca"));
}

TeEdycjaKorespodencji::TeEdycjaKorespodencji(QWidget *parent) : TeKorespondencjaForm(Editor, parent)
{
    setObjectName(QStringLiteral("TeEdycjaKorespodencji"));
    setWindowTitle(QStringLiteral(u"Edycja korespondencji"));
}

// Reading a date or an amount can raise and leave k partly filled. Both callers therefore pass an
// object that is not in the list yet, or a working copy, and a new caller should do the same.
void TeKorespondencjaForm::WriteFields(TKorespondencja &k) const
{
    using K = TKorespondencja;
    // The order must match K::Channels, because the two arrays are walked with one index. The
    // sixth button, rbInne, has no flag: choosing it stores all five as false, while choosing
    // rbKurier sets only the flag at index 4.
    const QRadioButton *channels[] = {rbList, rbFaks, rbEmail, rbPaczka, rbKurier};
    for (int i = 0; i < 5; ++i)
        k.SetBBool(K::Channels[size_t(i)], channels[i]->isChecked());
    k.SetPlace(eMiejsceSporzadzenia->currentText());
    k.SetDrawnUpDate(eDataSporzadzenia->CheckedDate());
    k.SetSentDate(eDataNadania->CheckedDate());
    k.SetRegisteredLabel(eNalepkaR->text());
    k.SetPostOffice(eUrzadNadania->currentText());
    k.SetAdditional(eDodatkowe->text());
    k.SetUrgent(cbPilna->isChecked());
    k.SetOfficial(cbUrzedowa->isChecked());
    k.SetVoid(cbNiewazna->isChecked());
    k.SetRegarding(cbDotyczy->currentText());
    k.SetGroup(cbGrupa->currentText());
    k.SetCategory(cbKategoria->currentText());
    k.SetAmount(ceKwota->CheckedValue());
    k.SetComment(mKomentarz->toPlainText());
    k.SetContent(mTresc->toPlainText());
    k.SetResponsible(cbOsobaOdpowiedzialna->currentText());
    // An outgoing wizard has none of these controls, so the incoming fields of k keep the values
    // they had.
    if (eDataWplywu) {
        k.SetReceivedDate(eDataWplywu->CheckedDate());
        k.SetToHandle(cbDoZalatwienia->isChecked());
        k.SetDeadline(eTerminZalatwienia->CheckedDate());
        k.SetHandledDate(eDataZalatwienia->CheckedDate());
        k.SetReplyNumber(eNumerOdpowiedzi->text());
        k.SetResolution(cbSposobZalatwienia->currentText());
        k.SetPositive(cbPozytywnie->isChecked());
        k.SetNegative(cbNegatywnie->isChecked());
        k.SetComplaint(cbReklamacja->isChecked());
    }
    if (ceOplata) {
        k.SetFee(ceOplata->CheckedValue());
        k.SetCodAmount(cePobranie->CheckedValue());
    }
}

// In the outgoing wizard cbSposobZalatwienia is null and its list is left alone. Both savers call
// this only after the record itself has been stored, so texts from a failed attempt are not
// remembered.
void TeKorespondencjaForm::RememberTypedTexts() const
{
    RememberTexts({{0, eMiejsceSporzadzenia}, {1, eUrzadNadania}, {2, cbDotyczy}, {3, cbGrupa}, {4, cbKategoria},
                   {5, cbOsobaOdpowiedzialna}, {6, cbSposobZalatwienia}});
}

void TeKorespondencjaForm::bDrukujUmoweClick()
{
    // Cleared first, so that an error raised in any step below leaves the dialog open with the
    // input still in it. Only the last line sets mrOk.
    SetModalResult(mrNone);
    tVqxList *list = CorrespondenceList();
    if (!list)
        RaiseError(QStringLiteral(u"Lista korespondencji nie została jeszcze utworzona."));
    // The number is checked before the record is created, so an error raised here leaves nothing
    // to undo.
    PanelNumerSprawdz();
    auto item = std::make_unique<TKorespondencja>();
    item->Firma = GetOrCreateCurrentUser()->Dane;
    PanelKontrahentGetDane(item->Korespondent);
    WriteFields(*item);
    // The wizard's mode becomes the direction, so exactly one of the two flags is set. WriteFields
    // does not touch them, which lets the editor keep the direction of an existing item.
    item->SetIncoming(m_mode == Incoming);
    item->SetOutgoing(m_mode == Outgoing);
    QString number;
    PanelNumerGetNumer(number);
    item->SetNumber(number);
    // The unique_ptr keeps the record until Add has returned, so it is freed if Add raises. After
    // release m_added is only a pointer for Added() and for the current selection; this form does
    // not delete the record.
    list->Add(item.get());
    m_added = item.release();
    RememberTypedTexts();
    SetCurrentCorrespondence(m_added);
    // The item is stored: a failure to store the counter is shown, nothing undone.
    GuardedCall([] { PanelNumerCommit(); });
    SetModalResult(mrOk);
}

void TeKorespondencjaForm::ShowItem(TKorespondencja *k)
{
    using K = TKorespondencja;
    // Stored before the null test, so a null argument also detaches the form from an earlier item,
    // and bOKClick then does nothing.
    m_item = k;
    if (!k)
        return;
    if (lbNumer)
        lbNumer->setText(k->Number());
    QRadioButton *channels[] = {rbList, rbFaks, rbEmail, rbPaczka, rbKurier};
    // The fallback is checked first and then replaced by the first flag found in channel order.
    // With no flag set "inna" stays; with the flags at 1 and 4 both set, the loop stops at 1 and
    // rbFaks is shown.
    rbInne->setChecked(true);
    for (int i = 0; i < 5; ++i)
        if (k->GetBBool(K::Channels[size_t(i)])) {
            channels[i]->setChecked(true);
            break;
        }
    eMiejsceSporzadzenia->setCurrentText(k->Place());
    eDataSporzadzenia->SetDate(k->DrawnUpDate());
    eDataNadania->SetDate(k->SentDate());
    eNalepkaR->setText(k->RegisteredLabel());
    eUrzadNadania->setCurrentText(k->PostOffice());
    eDodatkowe->setText(k->Additional());
    cbPilna->setChecked(k->Urgent());
    cbUrzedowa->setChecked(k->Official());
    cbNiewazna->setChecked(k->Void());
    cbDotyczy->setCurrentText(k->Regarding());
    cbGrupa->setCurrentText(k->Group());
    cbKategoria->setCurrentText(k->Category());
    cbOsobaOdpowiedzialna->setCurrentText(k->Responsible());
    ceKwota->SetValue(k->Amount());
    mKomentarz->setPlainText(k->Comment());
    mTresc->setPlainText(k->Content());
    if (eDataWplywu) {
        eDataWplywu->SetDate(k->ReceivedDate());
        cbDoZalatwienia->setChecked(k->ToHandle());
        eTerminZalatwienia->SetDate(k->Deadline());
        eDataZalatwienia->SetDate(k->HandledDate());
        eNumerOdpowiedzi->setText(k->ReplyNumber());
        cbSposobZalatwienia->setCurrentText(k->Resolution());
        cbPozytywnie->setChecked(k->Positive());
        cbNegatywnie->setChecked(k->Negative());
        cbReklamacja->setChecked(k->Complaint());
    }
    if (ceOplata) {
        ceOplata->SetValue(k->Fee());
        cePobranie->SetValue(k->CodAmount());
    }
    PanelKontrahentSetDane(k->Korespondent);
}

void TeKorespondencjaForm::bOKClick()
{
    SetModalResult(mrNone);
    if (!m_item)
        return;
    // Written into a copy first: a field that does not read leaves the item as it was.
    TKorespondencja work;
    // The copy starts from the item's own data because WriteFields leaves some of it alone, such
    // as the direction flags; an empty copy would lose them below.
    work.CopyDataFrom(m_item);
    WriteFields(work);
    // Saving an edit takes the firm data from the current user again, replacing what the item
    // held.
    work.Firma = GetOrCreateCurrentUser()->Dane;
    PanelKontrahentGetDane(work.Korespondent);
    work.SetNumber(lbNumer->text());
    // The item changes only here, after every field has been read. Its data is replaced while the
    // object stays the same, so pointers to it, such as the one in the list, remain valid.
    m_item->CopyDataFrom(&work);
    RememberTypedTexts();
    SetModalResult(mrOk);
}

void TeKorespondencjaForm::bsklonujClick()
{
    TKorespondencja *from =
        ChooseCorrespondence(QStringLiteral(u"Z której korespondencji skopiować treść korespondencji?"));
    mTresc->setPlainText(from->Content());
}

void TeKorespondencjaForm::Odczytajtrelistuzpliku1Click()
{
    const QString file = AskOpenFileName(kTitle, kFile, kFilter);
    if (file.isEmpty())
        return;
    // One closing line break of two characters is cut, so "abc\r\n" becomes "abc" and
    // "abc\r\n\r\n" keeps its first break. The text then replaces the whole content of the edit;
    // the record changes only when the dialog is saved.
    QString text = ReadTextFile(file);
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    mTresc->setPlainText(text);
}

void TeKorespondencjaForm::Zapisztrelistudopliku1Click()
{
    // An empty name means that no file was chosen, and nothing is written. Otherwise the text
    // comes from the edit and not from the record, so unsaved changes go into the file.
    const QString file = AskSaveFileName(kTitle, kFile, kFilter);
    if (file.isEmpty())
        return;
    if (!SaveTextFile(file, mTresc->toPlainText()))
        RaiseError(QStringLiteral(u"Nie udało się zapisać pliku ") + file);
}

namespace {

template <class F> bool RunNew()
{
    // The right is asked for before the form exists, so a refusal raised here opens no dialog. The
    // unique_ptr then deletes the form after ShowModal returns, whatever the result.
    RequireAddRight(CorrespondenceList());
    std::unique_ptr<F> form(CreateForm<F>());
    return form->ShowModal() == mrOk;
}

} // namespace

bool NewIncomingCorrespondence() { return RunNew<TeNowaKorespondencja>(); }

bool NewOutgoingCorrespondence() { return RunNew<TeNowaKorWychodzaca>(); }

bool EditCorrespondence(TKorespondencja *item)
{
    if (!item)
        return false;
    RequireRight(CorrespondenceList(), TRight::Edit);
    std::unique_ptr<TeEdycjaKorespodencji> form(CreateForm<TeEdycjaKorespodencji>());
    // Must come before ShowModal: without an item the OK handler returns early, writes nothing and
    // leaves the result at mrNone.
    form->ShowItem(item);
    const bool ok = form->ShowModal() == mrOk;
    item->Changed();
    return ok;
}

void RegisterNowaKorespondencja()
{
    // This route does not pass through RunNew, so the function repeats the check of the right to
    // add. It returns a plain pointer, so the form's lifetime is up to whoever calls it. Only the
    // incoming wizard is registered here.
    RegisterNewDocumentForm(26, {&TeNowaKorespondencja::staticMetaObject, [] {
                                     RequireAddRight(CorrespondenceList());
                                     return static_cast<TVqxForm *>(new TeNowaKorespondencja);
                                 }});
}
