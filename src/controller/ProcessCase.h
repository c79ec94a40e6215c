#pragma once

#include <wx/string.h>

#include <array>
#include <cstdint>

// One stored operating point of a loop: the model estimates, the enables of
// the disturbance models, update counts and the learned Laguerre coefficients
// of its seven models. A plain record, copied by value as a whole.
struct ProcessCase
{
    // Estimates of one of the six input models (main, Ext1..Ext5).
    struct Model
    {
        std::uint32_t updates = 0; // learning updates behind the coefficients
        double delta = 10.0;       // an input step in the input's engineering units
        double deltapv = 10.0;     // the PV change it causes
        double deadtime = 0.0;     // seconds
        double tau = 4.0;          // seconds
        double slope = 1.0;        // seconds
        double gain = 1.0;         // range-relative gain estimate; not stored in files
    };

    // Case numbers that can be stored; 0 on "Case_ID" means no case.
    static constexpr int firstCaseId = 1;
    static constexpr int lastCaseId = 99;
    static constexpr int coefficientCount = 20;

    ProcessCase() { Reset(); }
    // Every field to its default.
    void Reset();

    wxString description;
    bool distEnabled = false;
    std::array<bool, 5> extEnabled{};
    double distGainFactor = 0.5; // not stored in files
    // Index 0 is the main (CV) model, 1..5 are Ext1..Ext5.
    std::array<Model, 6> models{};
    double distDeadTime = 0.0;
    double distTau = 2.0;
    // Laguerre coefficients in the models' storage order Main, Dist, Ext1..Ext5
    // (not the order of ModelKind).
    std::array<std::array<double, coefficientCount>, 7> coefficients{};
};
