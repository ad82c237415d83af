#include "WriteOverride.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace TeskTest
{

void GiveUpWriteOverride()
{
    // Out of the bounding set first: a program started later gets nothing back from it.
    prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    unsigned mask = ~(1u << CAP_DAC_OVERRIDE);
    data[0].effective &= mask;
    data[0].permitted &= mask;
    data[0].inheritable &= mask;
    syscall(SYS_capset, &header, data);
}

} // namespace TeskTest
