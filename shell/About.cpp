/*
 * Composes the program's caption and web addresses from the program information and shows them in
 * a small modal form whose links open the addresses through OpenUrl.
 */
#include "shell/About.h"

#include "core/ProgramInfo.h"
#include "core/ShellOpen.h"
#include "app/CommandRegistry.h"
#include "ui/ClickableLabel.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// The '|' splits a TvqxClickableLabel caption: what follows it, the date, goes into the right-hand
// column.
QString AboutProgramText()
{
    return ProgramName() + QStringLiteral("\r\nwersja ") + ProgramVersion() + QLatin1Char('|') + ProgramDateText();
}

// No slash is added after the site address, so MakerSiteAddress must end with one. The slash at
// the end here is needed too, as AboutContactAddress appends "kontakt/" directly.
QString AboutPageAddress() { return MakerSiteAddress() + ProductShortCode() + QLatin1Char('/'); }

QString AboutContactAddress() { return AboutPageAddress() + QStringLiteral("kontakt/"); }

TeAbout::TeAbout(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral("O programie"));
    auto *layout = new QVBoxLayout(this);
    lbProgram = new TvqxClickableLabel(this);
    lbProgram->setObjectName(QStringLiteral("lbProgram"));
    lbProgram->SetCaption(AboutProgramText());
    layout->addWidget(lbProgram);
    auto *lbWWW = new TvqxClickableLabel(this);
    lbWWW->setObjectName(QStringLiteral("lbWWW"));
    lbWWW->SetCaption(QStringLiteral("Strona programu"));
    lbWWW->SetOnClick([this] { lbWWWClick(); });
    layout->addWidget(lbWWW);
    auto *lbKontakt = new TvqxClickableLabel(this);
    lbKontakt->setObjectName(QStringLiteral("lbKontakt"));
    lbKontakt->SetCaption(QStringLiteral("Kontakt"));
    lbKontakt->SetOnClick([this] { lbKontaktClick(); });
    layout->addWidget(lbKontakt);
    auto *bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    SetButtonModalResult(bOK, mrOk);
    SetCancelButton(bOK);
    layout->addWidget(bOK);
}

QString TeAbout::ProgramText() const { return lbProgram->Caption(); }

void TeAbout::lbWWWClick() { OpenUrl(AboutPageAddress()); }

void TeAbout::lbKontaktClick() { OpenUrl(AboutContactAddress()); }

void ShowAboutBox()
{
    // The unique_ptr owns the form and frees it once ShowModal returns, also when an exception
    // leaves it.
    std::unique_ptr<TeAbout> form(CreateForm<TeAbout>());
    form->ShowModal();
}

void RegisterAboutBox() { ShellCommands().ShowAbout.Register(&ShowAboutBox); }
