#include "ui/FormSteps.h"

namespace {

// The forms shown modally as steps that run now, the outermost first.
int stepFormsRunning = 0;

// A form inside a step confirmed changes (or took a counter): their commit
// waits for the end of the step around it.
bool commitWaitsForTheStep = false;

} // namespace

void NoteCommitWaitsForTheStep() { commitWaitsForTheStep = true; }

bool TakeCommitWaitsForTheStep()
{
    const bool waits = commitWaitsForTheStep;
    commitWaitsForTheStep = false;
    return waits;
}

int StepFormsRunning() { return stepFormsRunning; }

TStepFormRun::TStepFormRun(bool counted) : m_counted(counted) { stepFormsRunning += m_counted; }

TStepFormRun::~TStepFormRun() { stepFormsRunning -= m_counted; }
