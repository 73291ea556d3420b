#!/bin/sh
# zintor --notify /usr/local/lib/zintor/notify-mail.sh: a mail for each page.
# Change the address; sendmail is the local mail system's (or msmtp-mta's, which sends through
# your mail provider). The caller's name and number are plain text here: zintor gives them as
# digits and printable ASCII only, so they cannot start a line or a header of their own.
to=pager@example.org
printf 'To: %s\nSubject: Zintor page %s from %s %s\n\nPaged at %s after %s rings on %s: %s.\n' "$to" "$ZINTOR_RESULT" "${ZINTOR_CALLER_NUMBER:-an unknown number}" "$ZINTOR_CALLER_NAME" "$ZINTOR_TIME" "$ZINTOR_RINGS" "$ZINTOR_PORT" "$ZINTOR_RESULT" | sendmail -i -- "$to"
