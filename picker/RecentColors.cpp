/*
 * Keeps a short list of colours and shows it as one row of cells. m_colors holds resolved colours,
 * newest first and at most m_layout.Count of them, and a colour's position there is its cell
 * index. Painting, clicks, hints and accessible cells work from that same pair, so a change to the
 * layout ends in UpdateSize and a change to the colours alone in Invalidate.
 */
#include <vorn/picker/RecentColors.h>

#include <vorn/picker/ColorCells.h>
#include <vorn/toolkit/access/AccessibleNode.h>
#include <vorn/toolkit/core/UserActions.h>

#include <algorithm>

namespace vorn {

TRecentColors::TRecentColors(TComponent* AOwner)
    : TGraphicControl(AOwner)
{
    UpdateSize();
}

void TRecentColors::UpdateSize()
{
    const TGridSize size = ListSize(m_layout);
    SetWidth(size.Width);
    SetHeight(size.Height);
    Invalidate();
}

void TRecentColors::Add(TColor color)
{
    const TColor plain = ColorToRGB(color);
    // Erasing first means that re-adding a colour moves it without pushing another out: with
    // capacity 3, adding b to a, b, c gives b, a, c, while adding d gives d, a, b.
    std::erase(m_colors, plain);
    m_colors.insert(m_colors.begin(), plain);
    if (m_colors.size() > static_cast<size_t>(m_layout.Count))
        m_colors.resize(static_cast<size_t>(m_layout.Count));
    Invalidate();
}

void TRecentColors::Clear()
{
    m_colors.clear();
    Invalidate();
}

void TRecentColors::SetCapacity(int count)
{
    // Count and PerRow must stay equal: the hint and accessible rectangles place cell i at border
    // + i * pitch on a single row.
    m_layout.Count = m_layout.PerRow = std::clamp(count, 1, 64);
    if (m_colors.size() > static_cast<size_t>(m_layout.Count))
        m_colors.resize(static_cast<size_t>(m_layout.Count));
    UpdateSize();
}

void TRecentColors::SetCellSize(int pitch, int border)
{
    m_layout.Csquare = std::clamp(pitch, 5, 40);
    m_layout.border = std::clamp(border, 0, 10);
    UpdateSize();
}

void TRecentColors::Paint()
{
    PaintColorCells(Canvas(), Width(), Height(), m_layout, m_colors, clWhite, clBlack);
}

void TRecentColors::MouseUp(TMouseButton, TShiftState, int X, int Y)
{
    const auto index = ListCellAt(m_layout, X, Y, Width(), Height());
    if (index && *index < m_colors.size() && OnSelect)
        OnSelect(this, m_colors[*index]); // last: the handler may free us
}

bool TRecentColors::HintAt(TPoint point, THint& hint) const
{
    const auto index = ListCellAt(m_layout, point.X, point.Y, Width(), Height());
    if (!index || *index >= m_colors.size())
        return TGraphicControl::HintAt(point, hint);
    hint.Text = CellHintText(m_colors[*index]);
    const int x = m_layout.border + *index * m_layout.Csquare;
    hint.Area = TRect::FromSize(x, m_layout.border, m_layout.Csquare, m_layout.Csquare);
    return true;
}

void TRecentColors::DescribeAccessible(TAccessibleNode& node)
{
    TGraphicControl::DescribeAccessible(node);
    node.Role = TAccessibleRole::Table;
    node.Name = "recent colors";
    node.Rows = 1;
    node.Columns = static_cast<int>(m_colors.size());
    const TPoint origin = WindowOrigin();
    for (size_t i = 0; i < m_colors.size(); ++i) {
        TAccessibleNode& cell = node.Children.emplace_back();
        cell.Source = this;
        cell.Part = static_cast<int>(i);
        cell.Role = TAccessibleRole::TableCell;
        cell.Name = ColorName(m_colors[i]);
        const int x = m_layout.border + static_cast<int>(i) * m_layout.Csquare;
        // One pixel more than the pitch takes in the closing grid line, so neighbouring extents
        // share a column.
        cell.Extents = TRect::FromSize(
            x + origin.X, m_layout.border + origin.Y, m_layout.Csquare + 1, m_layout.Csquare + 1);
        cell.Set(TAccessibleState::Visible);
        cell.Set(TAccessibleState::Showing, node.Has(TAccessibleState::Showing));
        cell.Set(TAccessibleState::Enabled, node.Has(TAccessibleState::Enabled));
        cell.Set(TAccessibleState::Selectable);
        // Captured by value: Add may have reordered m_colors before the action runs, and an index
        // would then name another colour.
        const TColor color = m_colors[i];
        cell.Actions.push_back(UserAction(*this, "select", "Selects the colour", [this, color] {
            if (OnSelect)
                OnSelect(this, color);
        }));
    }
}

} // namespace vorn
