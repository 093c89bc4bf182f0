#pragma once
// The about box: the program's name, version and date, with links to the
// program's page and the contact page on the makers' web server.
#include "ui/VqxForm.h"

#include <QString>

class TvqxClickableLabel;

// The program's name + CR LF + "wersja " + version + "|" + date.
QString AboutProgramText();
// The program's page and its contact page.
QString AboutPageAddress();
QString AboutContactAddress();

class TeAbout : public TVqxForm {
    Q_OBJECT
public:
    explicit TeAbout(QWidget *parent = nullptr);

    QString ProgramText() const;
    void lbWWWClick();
    void lbKontaktClick();

private:
    TvqxClickableLabel *lbProgram = nullptr;
};

// Shows TeAbout modally.
void ShowAboutBox();
// Registers ShowAboutBox as the shell's about command.
void RegisterAboutBox();
