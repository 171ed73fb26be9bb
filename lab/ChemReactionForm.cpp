/*
 * Names and captions the details form and keeps the global ChemReactionForm pointing at the latest
 * instance.
 */
#include "lab/ChemReactionForm.h"

TChemReactionForm* ChemReactionForm = nullptr;

const TClassInfo& TChemReactionForm::StaticClassInfo() {
    static const TClassInfo info("TChemReactionForm", &TForm::StaticClassInfo());
    return info;
}

TChemReactionForm::TChemReactionForm(TComponent* owner) : TForm(owner) {
    SetName("ChemReactionForm");
    SetCaption("Chem Reaction Details");
    ChemReactionForm = this;
}

TChemReactionForm::~TChemReactionForm() {
    // Leaves the global alone when another instance has replaced this one.
    if (ChemReactionForm == this) ChemReactionForm = nullptr;
}
