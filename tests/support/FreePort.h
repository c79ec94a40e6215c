#pragma once

// A TCP port on 127.0.0.1 that was free a moment ago: for a test server that
// must be told its port, or for a client that must find nothing listening.
unsigned short FreeLoopbackPort();
