/*
 * Turns the nodes of the signal tree into cell values for the data-view control and takes cell
 * edits back. Each call resolves the item to its node and then branches on whether that node is a
 * group, a tag or something else. Renames go through the tree, while units and description are
 * written straight into the tag under its mutex.
 */
#include "connectivity/ui/TagTreeModel.h"

#include "connectivity/TagCellText.h"
#include "core/GroupData.h"
#include "core/TagData.h"

TagTreeModel::TagTreeModel(std::shared_ptr<SignalTree> tree) : TreeModel(std::move(tree))
{
}

unsigned int TagTreeModel::GetColumnCount() const
{
    return SignalTreeColumns;
}

wxString TagTreeModel::GetColumnType(unsigned int column) const
{
    // Must name the variant type that GetValue stores and the column's renderer expects, here a
    // long for the progress bar.
    return column == ColumnQuality ? "long" : "string";
}

void TagTreeModel::GetValue(wxVariant& value, const wxDataViewItem& item, unsigned int column) const
{
    const TreeNode* node = NodeOf(item);
    if (!node)
    {
        value = wxString();
        return;
    }
    // Labels change only on this (the GUI) thread, so no lock is needed.
    if (column == ColumnIdentifier)
    {
        value = NodeIdentifierText(*node);
        return;
    }
    // A group row fills just the value column and a row that is neither group nor tag stays blank.
    TagData* tag = node->AsTag();
    if (const GroupData* group = node->AsGroup())
        value = column == ColumnValue ? GroupLinkText(*group) : wxString();
    else if (!tag)
        value = wxString();
    else if (column == ColumnQuality)
        value = long(TagQuality(*tag));
    else
    {
        // Cell text depends on whether the tag sits in an input group. A tag whose parent is no
        // group counts as not input.
        const GroupData* group = node->GetParent() ? node->GetParent()->AsGroup() : nullptr;
        value = TagCellText(*tag, column, group && group->input);
    }
}

bool TagTreeModel::HasValue(const wxDataViewItem& item, unsigned int column) const
{
    const TreeNode* node = NodeOf(item);
    // Other rows use the wxWidgets default, which gives containers a value in column 0 only and
    // leaves a value in every column.
    if (node && node->AsGroup())
        return column == ColumnIdentifier || column == ColumnValue;
    return TreeModel::HasValue(item, column);
}

bool TagTreeModel::SetValue(const wxVariant& value, const wxDataViewItem& item, unsigned int column)
{
    TreeNode* node = NodeOf(item);
    if (!node)
        return false;
    switch (column)
    {
    case ColumnIdentifier:
        GetTree().SetLabel(node, value.GetString());
        return true;
    case ColumnValue:
    case ColumnQuality:
    case ColumnTimestamp:
    case ColumnCount:
        return true;
    case ColumnUnits:
    case ColumnDescription:
        // On a row without a tag nothing is written, yet the edit still reports success.
        if (TagData* tag = node->AsTag())
        {
            // Loop threads read these through the value store.
            std::lock_guard lock(tag->mutex);
            (column == ColumnUnits ? tag->units : tag->description) = value.GetString();
        }
        return true;
    default:
        return false;
    }
}
