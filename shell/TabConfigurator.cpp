/*
 * Builds the dialog that sorts modules between an available list and an ordered shown list, and
 * carries an accepted order back to the module registry. The form works on copies: they are filled
 * in before it is shown, and the registry is written only after the dialog ends with OK. While it
 * is open, the lists and Working mirror each other: FormShow fills the lists from Working, and
 * UpdateButtons writes the shown lines back into Working. An edit of the lists must therefore end
 * in UpdateButtons, or the next refill would undo it.
 */
#include "shell/TabConfigurator.h"

#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/UiHooks.h"
#include "app/CommandRegistry.h"
#include "shell/MainMorwek.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/FlatTabSet.h"
#include "ui/HtmlListBox.h"
#include "ui/ProgressStrip.h"
#include "ui/SlotGuard.h"
#include "ui/VqxApplication.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QShowEvent>

#include <memory>

namespace {

// The parent widget owns the button and deletes it, so the form keeps plain pointers to its
// buttons.
TvqxColorButton *NewButton(QWidget *parent, const QString &name, const QString &caption, TAlign align)
{
    auto *button = new TvqxColorButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    SetAlign(button, align);
    return button;
}

} // namespace

TeModulyKonfiguruj::TeModulyKonfiguruj(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeModulyKonfiguruj"));
    resize(720, 520);

    tsTest = new TvqxTabSetFlat(this);
    tsTest->setObjectName(QStringLiteral("tsTest"));
    SetAlign(tsTest, alTop);
    tsTest->setFixedHeight(26);

    pStopka = new TvqxPanel(this, alBottom);
    pStopka->setObjectName(QStringLiteral("pStopka"));
    pStopka->setFixedHeight(36);
    bAnuluj = new TvqxColorButton(bkCancel, pStopka);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    SetAlign(bAnuluj, alRight);
    bOK = new TvqxColorButton(bkOK, pStopka);
    bOK->setObjectName(QStringLiteral("bOK"));
    SetAlign(bOK, alRight);
    bPrzywroc = NewButton(pStopka, QStringLiteral("bPrzywroc"), QStringLiteral(u"Przywróć standardowe"), alLeft);
    cbOpisy = new QCheckBox(QStringLiteral(u"pokaż opisy"), pStopka);
    cbOpisy->setObjectName(QStringLiteral("cbOpisy"));
    SetAlign(cbOpisy, alLeft);

    pDolny = new TvqxPanel(this, alBottom);
    pDolny->setObjectName(QStringLiteral("pDolny"));
    pDolny->setFixedHeight(22);
    Label3 = new TvqxClickableLabel(pDolny);
    Label3->setObjectName(QStringLiteral("Label3"));
    SetAlign(Label3, alClient);
    Label3->SetCaption(Format(u"Na zakładkach może być od %d do %d modułów.", {MinConfiguredTabs, MaxConfiguredTabs}));

    pLewy = new TvqxPanel(this, alLeft);
    pLewy->setObjectName(QStringLiteral("pLewy"));
    pLewy->resize(300, pLewy->height());
    Label1 = new TvqxClickableLabel(pLewy);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetAlign(Label1, alTop);
    Label1->SetCaption(QStringLiteral(u"Dostępne moduły:"));
    vqxColorButton2 = NewButton(pLewy, QStringLiteral("vqxColorButton2"), QStringLiteral("Szukaj..."), alBottom);
    lbDostepne = new TvqxHTMListbox(pLewy);
    lbDostepne->setObjectName(QStringLiteral("lbDostepne"));
    SetAlign(lbDostepne, alClient);

    pSrodek = new TvqxPanel(this, alLeft);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    pSrodek->resize(90, pSrodek->height());
    IncludeBtn = NewButton(pSrodek, QStringLiteral("IncludeBtn"), QStringLiteral(">"), alTop);
    ExcludeBtn = NewButton(pSrodek, QStringLiteral("ExcludeBtn"), QStringLiteral("<"), alTop);
    ExAllBtn = NewButton(pSrodek, QStringLiteral("ExAllBtn"), QStringLiteral("<<"), alTop);

    pPrawy = new TvqxPanel(this, alClient);
    pPrawy->setObjectName(QStringLiteral("pPrawy"));
    Label2 = new TvqxClickableLabel(pPrawy);
    Label2->setObjectName(QStringLiteral("Label2"));
    SetAlign(Label2, alTop);
    Label2->SetCaption(QStringLiteral(u"Moduły na zakładkach (w tej kolejności):"));
    vqxPanel3 = new TvqxPanel(pPrawy, alBottom);
    vqxPanel3->setObjectName(QStringLiteral("vqxPanel3"));
    vqxPanel3->setFixedHeight(30);
    bWgore = NewButton(vqxPanel3, QStringLiteral("bWgore"), QStringLiteral(u"W górę"), alLeft);
    bWdol = NewButton(vqxPanel3, QStringLiteral("bWdol"), QStringLiteral(u"W dół"), alLeft);
    vqxColorButton1 = NewButton(vqxPanel3, QStringLiteral("vqxColorButton1"), QStringLiteral("Szukaj..."), alRight);
    lbWyswietlone = new TvqxHTMListbox(pPrawy);
    lbWyswietlone->setObjectName(QStringLiteral("lbWyswietlone"));
    SetAlign(lbWyswietlone, alClient);

    IncludeBtn->SetOnClick([this] { IncludeBtnClick(); });
    ExcludeBtn->SetOnClick([this] { ExcludeBtnClick(); });
    ExAllBtn->SetOnClick([this] { ExAllBtnClick(); });
    bWgore->SetOnClick([this] { bWgoreClick(); });
    bWdol->SetOnClick([this] { bWdolClick(); });
    bPrzywroc->SetOnClick([this] { bPrzywrocClick(); });
    bOK->SetOnClick([this] { bOKClick(); });
    vqxColorButton1->SetOnClick([this] { vqxColorButton1Click(); });
    vqxColorButton2->SetOnClick([this] { vqxColorButton2Click(); });
    // clicked is emitted for the user's action and not for setChecked, so ticking the box from
    // code would not refill the lists.
    ConnectGuarded(cbOpisy, &QCheckBox::clicked, this, [this] { cbOpisyClick(); });
}

// The identifier itself becomes the pointer value (7 is stored as address 7), so nothing is
// allocated for a line and nothing has to be freed. Widening to quintptr first gives the integer
// the size of a pointer.
tVqxObject *TeModulyKonfiguruj::LineObject(int id) { return reinterpret_cast<tVqxObject *>(quintptr(id)); }

int TeModulyKonfiguruj::ModuleIdOfLine(const tVqxObject *object) { return int(reinterpret_cast<quintptr>(object)); }

void TeModulyKonfiguruj::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; the lists then stay as they are.
    if (!event->spontaneous())
        GuardedCall([this] { FormShow(); });
}

QString TeModulyKonfiguruj::LineText(int id) const
{
    const TModul &m = GetModul(id);
    // With descriptions on, the line is HTML: the name in bold and the hint below it. The text is
    // fixed when the line is added, so ticking the box has to refill both lists.
    if (cbOpisy->isChecked())
        return QStringLiteral("<b>") + m.ShortName + QStringLiteral("</b><br>") + m.Hint;
    return m.ShortName;
}

void TeModulyKonfiguruj::FormShow()
{
    // The start tab appears in the preview alone. It has no line in either list, so it cannot be
    // moved or removed and does not count towards the limits.
    QStringList tabs{QStringLiteral(u"Start|Tu będzie główna strona programu")};
    lbDostepne->Clear();
    lbWyswietlone->Clear();
    for (const int id : TabLayoutIds(Working)) {
        // A position without a module identifier gets no line. As UpdateButtons writes the layout
        // back from the lines, gaps close and the zeros gather at the end.
        if (!IsModuleId(id))
            continue;
        lbWyswietlone->Add(LineText(id), LineObject(id));
        tabs << GetModul(id).ShortName + QLatin1Char('|') + GetModul(id).Hint;
    }
    tsTest->SetItems(tabs);
    // Goes by identifier, so each refill puts the available modules back in ascending order, while
    // lines returned by the "<" and "<<" buttons are appended at the end.
    for (int id = FirstModuleId; id <= LastModuleId; ++id)
        if (Enabled.test(size_t(id)) && !LayoutContains(Working, id))
            lbDostepne->Add(LineText(id), LineObject(id));
    UpdateButtons();
}

void TeModulyKonfiguruj::UpdateButtons()
{
    const bool shown = lbWyswietlone->Count() > 0;
    IncludeBtn->setEnabled(lbDostepne->Count() > 0);
    ExcludeBtn->setEnabled(shown);
    ExAllBtn->setEnabled(shown);
    bWgore->setEnabled(shown);
    bWdol->setEnabled(shown);
    // Clearing first matters after a removal: with three lines left, positions 0 to 2 get their
    // identifiers and the rest must be 0, not the modules that stood there before.
    Working.fill(0);
    // The second bound keeps the writes inside the array when the list holds more lines than the
    // layout has positions.
    for (int i = 0; i < lbWyswietlone->Count() && i < TabLayoutPositions; ++i)
        Working[size_t(i)] = quint8(ModuleIdOfLine(lbWyswietlone->ItemObject(i)));
}

void TeModulyKonfiguruj::IncludeBtnClick()
{
    const int from = lbDostepne->ItemIndex();
    if (from < 0)
        return;
    // Text and object are read before the line is deleted, because afterwards the same index means
    // the next line or none.
    const QString text = lbDostepne->ItemText(from);
    tVqxObject *object = lbDostepne->ItemObject(from);
    lbDostepne->Delete(from);
    const int selected = lbWyswietlone->ItemIndex();
    // The module goes right after the selected shown line, or to the end when none is selected.
    // Selecting it then makes repeated clicks add modules one below another.
    const int to = selected >= 0 ? selected + 1 : lbWyswietlone->Count();
    lbWyswietlone->Insert(to, text, object);
    lbWyswietlone->SetItemIndex(to);
    if (lbDostepne->Count() > 0)
        lbDostepne->SetItemIndex(qMin(from, lbDostepne->Count() - 1));
    UpdateButtons();
}

void TeModulyKonfiguruj::ExcludeBtnClick()
{
    const int from = lbWyswietlone->ItemIndex();
    if (from < 0)
        return;
    lbDostepne->Add(lbWyswietlone->ItemText(from), lbWyswietlone->ItemObject(from));
    lbWyswietlone->Delete(from);
    if (lbWyswietlone->Count() > 0)
        lbWyswietlone->SetItemIndex(qMin(from, lbWyswietlone->Count() - 1));
    UpdateButtons();
}

void TeModulyKonfiguruj::ExAllBtnClick()
{
    for (int i = 0; i < lbWyswietlone->Count(); ++i)
        lbDostepne->Add(lbWyswietlone->ItemText(i), lbWyswietlone->ItemObject(i));
    lbWyswietlone->Clear();
    UpdateButtons();
}

void TeModulyKonfiguruj::MoveShown(int delta)
{
    const int from = lbWyswietlone->ItemIndex();
    // With nothing selected from is -1, and moving down would give 0, a valid target; hence the
    // separate test of from.
    const int to = from + delta;
    if (from < 0 || to < 0 || to >= lbWyswietlone->Count())
        return;
    const QString text = lbWyswietlone->ItemText(from);
    tVqxObject *object = lbWyswietlone->ItemObject(from);
    lbWyswietlone->Delete(from);
    lbWyswietlone->Insert(to, text, object);
    lbWyswietlone->SetItemIndex(to);
    UpdateButtons();
}

void TeModulyKonfiguruj::bWgoreClick() { MoveShown(-1); }

void TeModulyKonfiguruj::bWdolClick() { MoveShown(1); }

void TeModulyKonfiguruj::bPrzywrocClick()
{
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy przywrócić standardowy układ zakładek?")))
        return;
    // Only the working copy is reset, so leaving the dialog without OK still keeps the registry's
    // layout.
    Working = DefaultLayout;
    FormShow();
}

void TeModulyKonfiguruj::bOKClick()
{
    // Counts the lines and not Working, which is cut off at its last position and could not give
    // the true number for the message.
    const int count = lbWyswietlone->Count();
    if (count > MaxConfiguredTabs)
        RaiseError(QStringLiteral(u"Przekroczyłeś maksymalną dostępną ilość zakładek!") + QStringLiteral("\r\n") +
                   Format(u"Masz %d zakładek, może być najwyżej %d", {count, MaxConfiguredTabs}));
    if (count < MinConfiguredTabs)
        RaiseError(QStringLiteral(u"Musisz pozostawić przynajmniej trzy zakładki!"));
}

void TeModulyKonfiguruj::vqxColorButton2Click() { lbDostepne->Search(); }

void TeModulyKonfiguruj::vqxColorButton1Click() { lbWyswietlone->Search(); }

bool RunTabConfigurator()
{
    TeVqx_dm_Moduly *registry = ModuleRegistry();
    std::unique_ptr<TeModulyKonfiguruj> form(CreateForm<TeModulyKonfiguruj>());
    form->setWindowTitle(QStringLiteral(u"Morwek 2007: Konfigurator modułów"));
    // The copies must be in place before ShowModal, since showing the form runs FormShow, which
    // reads them.
    form->Enabled = registry->EnabledModules;
    form->DefaultLayout = registry->DefaultLayout;
    form->Working = registry->CurrentLayout;
    if (form->ShowModal() != mrOk)
        return false;
    registry->CurrentLayout = form->Working;
    registry->SaveCurrentTabLayout();
    // The layout is already stored here, so a failing progress display must not keep the caller
    // from learning that it changed.
    try {
        ShowProgress(1, 3, QStringLiteral(u"Zmieniam układ okien"));
    } catch (...) {
    }
    return true;
}

bool OpenTabConfigurator()
{
    if (!RunTabConfigurator())
        return false;
    try {
        ShowProgress(2, 3, QStringLiteral(u"Zmieniam układ okien"));
        // The cast gives null when there is no main form or it is of another type; the rebuild is
        // then skipped and the progress still cleared.
        if (auto *main = qobject_cast<TeMain_Morwek *>(TVqxApplication::MainForm()))
            main->ShowAgain();
        ClearProgress();
    } catch (...) {
    }
    return true;
}

void RegisterTabConfigurator()
{
    // Registers the variant without the rebuild: TeStart::Konfiguruj1Click calls ShowAgain itself
    // when the command returns true, so OpenTabConfigurator here would rebuild the window twice.
    ShellCommands().TabConfigurator.Register([] { return RunTabConfigurator(); });
}
