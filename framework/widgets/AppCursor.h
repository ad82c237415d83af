#pragma once
// The application cursor as the stock widgets set it: through their manager's application.

namespace Tesk
{

class WidgetContainer;

// Cursor numbers: 0 pointer, 1 hand, 2 dragging, 3 text. Nothing happens while the widget is
// detached or its manager has no application.
void SetAppCursor(WidgetContainer* widget, int number);

} // namespace Tesk
