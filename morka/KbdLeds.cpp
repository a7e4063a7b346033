// KbdLeds: the lock-key flags through the console ioctl. Only a Linux
// virtual console answers it; every other terminal reports failure.
#include <morka/KbdLeds.h>

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace morka {

int t_KbdLeds() {
    char cFlags = 0;
    if (ioctl(STDIN_FILENO, KDGKBLED, &cFlags) != 0) return -1;
    return static_cast<unsigned char>(cFlags);
}

}  // namespace morka
