#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class RunningProgram;
class UaPlant;

// A project and settings of the program on a plant behind an OPC UA server,
// made the quickest sound way: the demo project that the program writes at
// its first start, pointed at the plant afterwards.

// What an installation sets up otherwise than the demo project does.
// A loop's main model as the engineer enters it: the process's own figures.
struct PlantLoopModel
{
    double gain;         // PV units per CV unit
    double deadTime;     // s
    double timeConstant; // s
};

struct PlantLoopSetup
{
    std::optional<double> updateInterval; // seconds, of every loop
    std::vector<std::string> filteredRoles; // these tags with their filter on
    std::optional<PlantLoopModel> model;    // of every loop
    // The server record names the plant's encrypted endpoint (sign and
    // encrypt, Basic256Sha256), as a discovery in the connection dialogs
    // leaves it; otherwise it names none.
    bool secureEndpoint = false;
};

// Every application of the project file gets the plant as its server (the
// record the server dialogs leave: anonymous, its certificate kept), and
// every tag the plant's variable of its role, with that variable's type.
// The loops, their tuning, the diagram and the notes stay as written, but
// for what `setup` changes. False, with a test failure, when the file holds
// no signal tree to point.
bool PointProjectAtPlant(const std::filesystem::path& project, const UaPlant& plant,
                         const PlantLoopSetup& setup = {});

// The program's settings of an installation on a plant, written into the
// settings file the program reads (under XDG_CONFIG_HOME, which the running
// program's fixture sets): no simulator, and the loops' watchdog checked
// every `watchdogRate`.
void WritePlantSettings(std::chrono::milliseconds watchdogRate);

// The program started once, as a new user's first start writes the demo
// project, which is then pointed at the plant: an installation on the
// plant, with the loops' watchdog checked every `watchdogRate`. Test
// failures (fatal) when the program does not start or close.
void InstallOnThePlant(RunningProgram& program, const UaPlant& plant, std::chrono::milliseconds watchdogRate,
                       const PlantLoopSetup& setup = {});
