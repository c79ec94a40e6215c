#pragma once

// Loops with a real "Models" folder: each test starts without a saved-models
// or process-cases file for its loop and leaves none behind.

#include "LoopFixture.h"
#include "core/FolderRegistry.h"

#include <wx/filefn.h>

class ModelFilesFixture : public LoopFixture
{
protected:
    static constexpr int loopNumber = 7;

    ModelFilesFixture()
    {
        AppContext::Get()->GetFolders()->AddFolder("Models", "");
        RemoveFiles();
    }
    ~ModelFilesFixture() override { RemoveFiles(); }

    static wxString FilePath()
    {
        return SavedModelsPath(AppContext::Get()->GetFolders()->GetPath("Models"), loopNumber);
    }
    static wxString CasesPath()
    {
        return ProcessCasesPath(AppContext::Get()->GetFolders()->GetPath("Models"), loopNumber);
    }
    static void WriteFile(const std::string& text)
    {
        wxFile file(FilePath(), wxFile::write);
        file.Write(text.data(), text.size());
    }
    static std::string FileText() { return ReadFileBytes(FilePath().utf8_string()); }

    // A stored model whose coefficients are 0.01 x (j + 1) x factor.
    static SavedModel Stored(int updates, double factor)
    {
        SavedModel model;
        model.updates = updates;
        for (std::size_t j = 0; j < model.values.size(); ++j)
            model.values[j] = 0.01 * static_cast<double>(j + 1) * factor;
        return model;
    }

private:
    static void RemoveFiles()
    {
        for (const wxString& path : {FilePath(), CasesPath()})
            for (const wxString& file : {path, path + ".invalid"})
                if (wxFileExists(file))
                    wxRemoveFile(file);
    }
};
