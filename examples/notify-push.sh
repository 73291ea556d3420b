#!/bin/sh
# zintor --notify /usr/local/lib/zintor/notify-push.sh: a push message for each page, a POST to a
# push service that shows the request's body (change the address to your own topic or hook).
# --data-raw sends the text as it is (no @file); -m 20 gives up before zintor's 30 s limit.
url=https://push.example.org/zintor-pages
curl -fsS -m 20 --data-raw "Zintor page ($ZINTOR_RESULT) at $ZINTOR_TIME after $ZINTOR_RINGS rings from ${ZINTOR_CALLER_NUMBER:-an unknown number} $ZINTOR_CALLER_NAME" "$url"
