#pragma once
// The new-document entry of subscriptions. The entry's modal run makes the
// subscription and opens its editor (NewSubscription) instead of showing a
// window of its own; the run's result is the editor's.
#include "ui/VqxForm.h"

class TeNowyAbonamentWpis : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowyAbonamentWpis(QWidget *parent = nullptr);
    int exec() override;
};
