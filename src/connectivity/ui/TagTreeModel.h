#pragma once

#include "connectivity/ui/TreeModel.h"

// The signal tree's model with its seven columns (see connectivity/TagCellText.h):
// identifier, value, quality (an integer, shown as a bar), time stamp, count,
// units and description. Container rows show only the identifier, and a
// group row its connection state in the Value column.
class TagTreeModel : public TreeModel
{
public:
    explicit TagTreeModel(std::shared_ptr<SignalTree> tree = std::make_shared<SignalTree>());

    const ServerData& GetServerData() const { return GetTree().GetServer(); }
    // Copies the record, labels the server node with its name and redraws it.
    void SetServerData(const ServerData& server) { GetTree().SetServer(server); }

    unsigned int GetColumnCount() const override;
    wxString GetColumnType(unsigned int column) const override;
    void GetValue(wxVariant& value, const wxDataViewItem& item, unsigned int column) const override;
    bool HasValue(const wxDataViewItem& item, unsigned int column) const override;
    // Column 0 renames any node; 5 and 6 set a tag's units and description;
    // 1 to 4 change nothing but succeed; any other column fails.
    bool SetValue(const wxVariant& value, const wxDataViewItem& item, unsigned int column) override;

protected:
    ~TagTreeModel() override = default;
};
