// src/mail/mail_environment.h: the installation's mail values that the sender hands to the mail components.
//
// The local relay of "MS CDONTS", the queue folder of "ChilkatSmtpQ", the key that opens and
// protects SMTP passwords, and the SMTP time-out. The server sets them once at start from the
// installation settings (before it serves); tests set them per test. This is the one process-wide
// value of the mail subsystem. Layer: mail subsystem (Pelko).
#pragma once

#include "platform/mail/mail_settings.h"

namespace pelko::mail {

// Replaces the installation's mail values (the server at start; tests).
void UseMailSettings(platform::mail::MailSettings settings);
// A copy of the current values (defaults until UseMailSettings ran).
platform::mail::MailSettings CurrentMailSettings();

}  // namespace pelko::mail
