#pragma once

#include <wx/string.h>

class DraggablePanel;
class wxPropertyGrid;
class wxVariant;
class wxXmlNode;

// The loop object that every block of a process diagram owns. The diagram,
// the main frame's tree, the property panel and the project file talk to
// every loop through the virtual operations here and tell the kinds apart by
// the type text: "QVL" for the model-predictive loop, any other text for a
// plain block.
//
// The property pages are windows and are built by controller/ui
// (LoopPropertyPage.h); the loop classes themselves stay headless.
class Controller
{
public:
    Controller(int loop, const wxString& description);
    virtual ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    // The type followed by the loop number ("QVL12"); with the description,
    // ": " and the description follow, also when it is empty.
    virtual wxString GetTitle(bool withDescription) const;
    // Starts the loop; a plain block has nothing to start.
    virtual void Start();
    // Appends "index" and "description" to the loop's diagram element.
    virtual void SaveXml(wxXmlNode* element) const;
    // Reads "index" and "description"; a missing or unreadable attribute
    // leaves the field as it is.
    virtual void LoadXml(const wxXmlNode* element);
    // Takes one committed property of the loop's page; true when the name
    // was the loop's.
    virtual bool OnPropertyChanged(const wxString& name, const wxVariant& value) = 0;

    wxString GetType() const { return m_type; }
    void SetPanel(DraggablePanel* panel) { m_panel = panel; }
    DraggablePanel* GetPanel() const { return m_panel; }

    int GetIndex() const { return m_index; }
    wxString GetDescription() const { return m_description; }
    void SetDescription(const wxString& description) { m_description = description; }

protected:
    int m_index;
    wxString m_description;
    DraggablePanel* m_panel = nullptr; // not owned; the block owns the loop
    wxString m_type = "Base";
};

// A plain diagram block: it carries its type text and the basic page with
// the loop number and the description.
class ControllerGeneric : public Controller
{
public:
    ControllerGeneric(const wxString& type, int loop, const wxString& description);

    // Adds "type" after the base's attributes.
    void SaveXml(wxXmlNode* element) const override;
    void LoadXml(const wxXmlNode* element) override;
    // "controllerindex" takes an integer value, "controllerdescription" a
    // text; a value of another kind is claimed and changes nothing.
    bool OnPropertyChanged(const wxString& name, const wxVariant& value) override;

    // The property panel's grid that the loop's page was last filled into
    // (not owned); null before.
    wxPropertyGrid* GetPropertyGrid() const { return m_grid; }
    void SetPropertyGrid(wxPropertyGrid* grid) { m_grid = grid; }

    // Limits that the basic page puts on its rows.
    static constexpr int maxLoopNumber = 64;
    static constexpr int maxDescriptionLength = 30;

protected:
    wxPropertyGrid* m_grid = nullptr;
};
