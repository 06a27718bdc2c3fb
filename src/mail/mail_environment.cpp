// src/mail/mail_environment.cpp: the process-wide mail values, behind one lock.
#include "mail/mail_environment.h"

#include <mutex>
#include <utility>

namespace pelko::mail {
namespace {

struct Holder {
  std::mutex mutex;
  platform::mail::MailSettings settings;
};

Holder& TheHolder() {
  // The static is built on the first call, which C++ makes thread-safe, so both functions below
  // share one holder and one mutex.
  static Holder holder;
  return holder;
}

}  // namespace

void UseMailSettings(platform::mail::MailSettings settings) {
  Holder& holder = TheHolder();
  const std::lock_guard lock(holder.mutex);
  holder.settings = std::move(settings);
}

platform::mail::MailSettings CurrentMailSettings() {
  Holder& holder = TheHolder();
  const std::lock_guard lock(holder.mutex);
  // The return value is copied before the lock is released, so a concurrent UseMailSettings cannot
  // change it midway.
  return holder.settings;
}

}  // namespace pelko::mail
