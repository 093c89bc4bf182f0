#include "documents/NowaFaktura.h"

#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/PanelDaty.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "shell/ModuleHost.h"
#include "shell/NewDocRegistry.h"
#include "shell/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>

#include <memory>

namespace {

QPointer<TeNowaFakturaVAT> &Instance()
{
    static QPointer<TeNowaFakturaVAT> instance;
    return instance;
}

TvqxPanel *Host(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

QCheckBox *CheckBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    SetAlign(box, alLeft);
    return box;
}

// The dialog made, prepared and run; true when it closed with OK.
template <class Prepare> bool RunNowaFaktura(Prepare prepare)
{
    RequireAddRight(InvoicesList());
    std::unique_ptr<TeNowaFakturaVAT> form(CreateForm<TeNowaFakturaVAT>());
    prepare(*form);
    return form->ShowModal() == mrOk;
}

} // namespace

TeNowaFakturaVAT *NowaFakturaVATInstance() { return Instance().data(); }

TeNowaFakturaVAT::TeNowaFakturaVAT(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeNowaFakturaVAT"));
    setWindowTitle(QStringLiteral("Nowa faktura VAT"));
    resize(900, 640);
    Instance() = this;

    pDolny = Host(this, "pDolny", alBottom);
    bAnuluj = new TvqxColorButton(bkCancel, pDolny);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    SetAlign(bAnuluj, alRight);
    bOK = new TvqxColorButton(bkOK, pDolny);
    bOK->setObjectName(QStringLiteral("bOK"));
    SetAlign(bOK, alRight);
    bOK->SetModalResult(mrNone);
    bOK->SetOnClick([this] { bDrukujClick(false); });
    bDrukuj = new TvqxColorButton(pDolny);
    bDrukuj->setObjectName(QStringLiteral("bDrukuj"));
    bDrukuj->SetCaptionGlyph(QStringLiteral("Drukuj"), b_Drukuj);
    SetAlign(bDrukuj, alRight);
    bDrukuj->SetOnClick([this] { bDrukujClick(true); });
    pDolny->setFixedHeight(bOK->sizeHint().height() + 6);

    // Options of the document over the buttons.
    auto *pOpcje = Host(this, "vqxPanel7", alBottom);
    auto *lbRodzaj = new QLabel(QStringLiteral("Ceny:"), pOpcje);
    SetAlign(lbRodzaj, alLeft);
    cbRodzaj = new TvqxLuCombo(pOpcje);
    cbRodzaj->setObjectName(QStringLiteral("cbRodzaj"));
    cbRodzaj->setEditable(false);
    cbRodzaj->AddItem(QStringLiteral("netto"));
    cbRodzaj->AddItem(QStringLiteral("brutto"));
    SetAlign(cbRodzaj, alLeft);
    cbKwotyVATdlaKazdejPozycji =
        CheckBox(pOpcje, "cbKwotyVATdlaKazdejPozycji", QStringLiteral(u"kwoty VAT dla każdej pozycji"));
    cbDodatkoweTeksty = CheckBox(pOpcje, "cbDodatkoweTeksty", QStringLiteral("dodatkowe teksty"));
    pOpcje->setFixedHeight(cbRodzaj->sizeHint().height() + 6);

    pDodatkoweTeksty = Host(this, "pDodatkoweTeksty", alBottom);
    const auto memo = [this](const char *name, const char *pick, const QString &caption,
                             TvqxClickableLabel *&label) {
        auto *column = new TvqxPanel(pDodatkoweTeksty, alLeft);
        column->setMinimumWidth(300);
        label = new TvqxClickableLabel(column);
        label->setObjectName(QString::fromLatin1(pick));
        label->SetCaption(caption);
        SetAlign(label, alTop);
        auto *edit = new QPlainTextEdit(column);
        edit->setObjectName(QString::fromLatin1(name));
        SetAlign(edit, alClient);
        return edit;
    };
    mDodatkowyTekstPrzed = memo("mDodatkowyTekstPrzed", "bPoprzedniTekstPrzed",
                                QStringLiteral(u"<u>Tekst przed pozycjami</u> (poprzedni…)"), bPoprzedniTekstPrzed);
    mDodatkowyTekstPo = memo("mDodatkowyTekstPo", "bPoprzedniTekstPo",
                             QStringLiteral(u"<u>Tekst po pozycjach</u> (poprzedni…)"), bPoprzedniTekstPo);
    pDodatkoweTeksty->setFixedHeight(90);
    bPoprzedniTekstPrzed->SetOnClick([this] { bPoprzedniTekstPrzedClick(); });
    bPoprzedniTekstPo->SetOnClick([this] { bPoprzedniTekstPoClick(); });

    auto *pDuzyLewy = Host(this, "pDuzyLewy", alLeft);
    pDuzyLewy->setMinimumWidth(280);
    pLewy = Host(pDuzyLewy, "pLewy", alClient);
    auto *pSrodek = Host(this, "pSrodek", alClient);
    pNumer = Host(pSrodek, "pNumer", alTop);
    pDaty = Host(pSrodek, "pDaty", alTop);
    pPlatnosc = Host(pSrodek, "pPlatnosc", alBottom);
    pTowary = Host(pSrodek, "pTowary", alClient);

    PanelKontrahentCreate(pLewy, 6, true);
    PanelTowaryCreate(pTowary, 0, 0, 5, 0x05FF, true);
    PanelPlatnosciCreate(pPlatnosc);
    PanelDatyCreate(pDaty, true, true, true, true);
    PanelNumerCreate(pNumer, &Opcje().NumerFa, InvoicesList());
    cbRodzaj->setCurrentIndex(0);

    connect(cbRodzaj, &QComboBox::currentIndexChanged, this, [this] { GuardedCall([this] { rbCzyFakturaClick(); }); });
    connect(cbDodatkoweTeksty, &QCheckBox::toggled, this,
            [this] { GuardedCall([this] { cbDodatkoweTekstyClick(); }); });
    // The state reaches the goods panel at once: OK takes the flag from there.
    connect(cbKwotyVATdlaKazdejPozycji, &QCheckBox::toggled, this,
            [this] { GuardedCall([this] { cbDodatkoweTekstyClick(); }); });
}

TeNowaFakturaVAT::~TeNowaFakturaVAT()
{
    if (Instance() == this)
        Instance() = nullptr;
}

void TeNowaFakturaVAT::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    GuardedCall([this] {
        cbDodatkoweTekstyClick();
        rbCzyFakturaClick();
    });
}

void TeNowaFakturaVAT::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = focusWidget();
    if (enter && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) && focus &&
        !qobject_cast<QPlainTextEdit *>(focus) &&
        (qobject_cast<QLineEdit *>(focus) || qobject_cast<QComboBox *>(focus) || qobject_cast<QCheckBox *>(focus))) {
        FocusNextControl();
        event->accept();
        return;
    }
    TVqxForm::keyPressEvent(event);
}

void TeNowaFakturaVAT::rbCzyFakturaClick() { PanelTowarySetKind(cbRodzaj->currentIndex() == 1 ? 1 : 0); }

void TeNowaFakturaVAT::cbDodatkoweTekstyClick()
{
    pDodatkoweTeksty->setVisible(cbDodatkoweTeksty->isChecked());
    PanelTowarySetVatPerLine(cbKwotyVATdlaKazdejPozycji->isChecked());
}

void TeNowaFakturaVAT::bPoprzedniTekstPrzedClick() { mDodatkowyTekstPrzed->setPlainText(ChooseTextBeforeLines()); }

void TeNowaFakturaVAT::bPoprzedniTekstPoClick() { mDodatkowyTekstPo->setPlainText(ChooseTextAfterLines()); }

void TeNowaFakturaVAT::bDrukujClick(bool print)
{
    tVqxList *invoices = InvoicesList();
    if (!invoices)
        RaiseError(QStringLiteral(u"Lista faktur nie została jeszcze utworzona."));
    tVqxItem *user = GetOrCreateCurrentUser();
    PanelTowaryValidate();
    PanelNumerSprawdz();
    SetModalResult(mrNone);

    auto document = std::make_unique<TFaktura>();
    TFaktura &d = *document;
    d.DaneFirmy = user->Dane;
    if (tVqxItem *contractor = GetCurrentContractor(); contractor && !contractor->GetStr(7).isEmpty())
        d.DaneFirmy.Konto = contractor->GetStr(7);
    PanelKontrahentGetDane(d.DaneKontrahenta);
    for (int flag : {0, 1, 2, 5})
        d.SetExtFlag(flag, 0);
    PanelDatyApply(d);
    d.SetBool(0, true);
    d.SetBool(4, false);
    d.SetBool(7, cbRodzaj->currentIndex() == 1);
    d.SetBool(1, false);
    d.SetBool(10, cbKwotyVATdlaKazdejPozycji->isChecked());
    PanelTowaryFillDocument(d);
    if (pDodatkoweTeksty->isVisibleTo(this)) {
        d.SetStr(7, mDodatkowyTekstPrzed->toPlainText());
        d.SetStr(3, mDodatkowyTekstPo->toPlainText());
    }
    QString number;
    PanelNumerGetNumer(number);
    d.SetStr(0, number);
    PanelPlatnosciApply(d);
    if (print)
        d.Drukuj();

    invoices->Add(document.release());
    m_document = &d;
    // From here on the invoice exists: every step runs, each failure shown.
    GuardedCall([] { PanelNumerCommit(); });
    GuardedCall([&d] {
        if (Opcje().PotwierdzMailemWystawienieFaktury && IsValidEmail(d.DaneKontrahenta.Email))
            RaiseServiceUnavailable(u"wysyłanie poczty");
    });
    GuardedCall([&d] {
        if (Opcje().StanyMagazynowe)
            d.TakeStockOff();
    });
    GuardedCall([invoices, &d] { invoices->SetCurrent(&d); });
    SetModalResult(mrOk);
    PanelPlatnosciAfterAdd(d);
}

bool NowaFakturaVATDialog()
{
    return RunNowaFaktura([](TeNowaFakturaVAT &) {});
}

bool NowaFakturaVAT(tVqxList *lines, tVqxList *lines2, const TDane *buyer, const QString &textBefore)
{
    return RunNowaFaktura([&](TeNowaFakturaVAT &form) {
        if (buyer)
            PanelKontrahentSetDane(*buyer);
        for (tVqxList *list : {lines, lines2}) {
            if (!list)
                continue;
            for (qsizetype i = 0; i < list->Count(); ++i)
                if (auto *item = dynamic_cast<TTowaryItem *>(list->GetItem(i)))
                    PanelTowaryAddItem(item, true);
        }
        if (!textBefore.isEmpty()) {
            form.cbDodatkoweTeksty->setChecked(true);
            form.mDodatkowyTekstPrzed->setPlainText(textBefore);
        }
    });
}

bool NowaFakturaVATForTowar(const TTowaryItem *towar, const TDane *buyer)
{
    return RunNowaFaktura([&](TeNowaFakturaVAT &) {
        if (towar)
            PanelTowaryAddItem(towar, false);
        if (buyer)
            PanelKontrahentSetDane(*buyer);
    });
}

bool NowaFakturaVATFromSource(TCustomFaktura *source)
{
    if (!source)
        RaiseError(QStringLiteral(u"Nie wskazano faktury źródłowej!"));
    if (!source->GetBool(0))
        RaiseError(QStringLiteral(u"Dokument źródłowy nie jest fakturą VAT!"));
    return RunNowaFaktura([source](TeNowaFakturaVAT &form) {
        for (qsizetype i = 0; i < source->LineCount(); ++i)
            if (TTowaryItem *line = source->Line(i))
                PanelTowaryAddItem(line, true);
        form.cbRodzaj->setCurrentIndex(source->GetBool(7) ? 1 : 0);
        if (UiHooks().MessageDialog(QStringLiteral(u"Czy skopiować także dane Nabywcy?\r\nWybierz NIE, aby "
                                                   u"wystawić fakturę dla aktualnie wybranego kontrahenta.")))
            PanelKontrahentSetDane(source->DaneKontrahenta);
    });
}

void RegisterNowaFaktura()
{
    RegisterNewDocumentForm(5, {&TeNowaFakturaVAT::staticMetaObject, [] {
                                    RequireAddRight(InvoicesList());
                                    return static_cast<TVqxForm *>(new TeNowaFakturaVAT);
                                }});
}
