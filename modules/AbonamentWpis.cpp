/*
 * Turns the form's modal run into NewSubscription, mapping its result to mrOk or mrCancel.
 */
#include "modules/AbonamentWpis.h"

#include "modules/Abonament.h"

TeNowyAbonamentWpis::TeNowyAbonamentWpis(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeNowyAbonamentWpis"));
}

int TeNowyAbonamentWpis::exec() { return NewSubscription() ? mrOk : mrCancel; }
