#pragma once

#include "app/ui/ApplicationItem.h"

#include <wx/string.h>
#include <wx/treebase.h>

#include <memory>
#include <mutex>

class ApplicationBook;
class Filter;
class ServerData;
class wxVariant;
class wxWindow;
class wxXmlNode;

// One plant connection of a project: the client data of its item in the
// project tree. It owns the application's value store and creates the book
// (a window docked in the main frame, destroyed with its pane, never here).
// Every loop, the signal tree and the trending pages reach the value store
// through the book's back pointer to this object.
class Application : public ApplicationItem
{
public:
    // `server` is only read: the signal tree keeps its own copy.
    Application(wxWindow* parent, const ServerData& server);
    // Deletes the value store, joining its thread. The owner has closed the
    // book's pane (or cleared the application) before, so no loop or group
    // worker reads the store any more.
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    ApplicationBook* GetBook() const { return book_; }
    Filter* GetFilter() const { return filter_.get(); }
    const wxTreeItemId& GetItemId() const { return itemId_; }
    void SetItemId(const wxTreeItemId& item) { itemId_ = item; }
    // The name its tree item shows, kept here for its loops' lines, which
    // their control threads write. Any thread.
    wxString GetName() const;
    void SetName(const wxString& name);
    // The book is gone with its pane; nothing may reach it afterwards.
    void ForgetBook() { book_ = nullptr; }

    // Disconnects the server and empties the diagram (its loops stop); the
    // signal configuration, trending pages and notes stay.
    void Clear() override;
    // Appends the "Application" element named `name` with the pages' elements.
    void SaveToXml(wxXmlNode* parent, const wxString& name) const;
    // Fills the pages from an "Application" element, then binds tags and
    // trending pages to the loops.
    void LoadFromXml(const wxXmlNode* application);
    // Whether a property edit may go ahead (trending page, then loop).
    bool ValidateProperty(const wxString& name, const wxVariant& value) const;

private:
    std::unique_ptr<Filter> filter_;
    ApplicationBook* book_ = nullptr;
    wxTreeItemId itemId_;
    mutable std::mutex nameMutex_;
    wxString name_;
};
