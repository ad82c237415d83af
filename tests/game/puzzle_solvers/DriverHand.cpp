#include "DriverHand.h"

#include "KivFile.h"

#include <algorithm>

bool DriverHand::Solved()
{
    std::vector<std::string> reports = mDriver.Host().Reports();
    std::string solved = "SOLVED@" + std::string(Scene()->mName);
    return std::find(reports.begin(), reports.end(), solved) != reports.end();
}

void DriverHand::RightClick(int x, int y)
{
    mDriver.MouseDown(x, y, -1);
    mDriver.MouseUp(x, y, -1);
}

void DriverHand::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        mDriver.Frame(1.0f);
}
