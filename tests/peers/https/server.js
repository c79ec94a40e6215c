'use strict';
// HTTPS server for the update check tests, started by their fixture:
//   node server.js <cert.pem> <key.pem> <routes.json>
// routes.json maps a request path to what is answered:
//   { "/path": { "status": 200, "body": "<Base64>", "location": "<url>", "hang": false } }
// "hang" sends the headers and half the body, then nothing more, so that the
// client can be cancelled in the middle of a transfer. Unknown paths get 404.
// It listens on 127.0.0.1 on a port of the system's choosing and writes
//   READY <port>
//   GET <path>           one line per request
// to standard output. It stops when its standard input closes.
const fs = require('fs');
const https = require('https');

const [certFile, keyFile, routesFile] = process.argv.slice(2);
const routes = JSON.parse(fs.readFileSync(routesFile, 'utf8'));
const say = (line) => process.stdout.write(line + '\n');

const server = https.createServer({ cert: fs.readFileSync(certFile), key: fs.readFileSync(keyFile) }, (req, res) => {
  say('GET ' + req.url);
  const route = routes[req.url];
  if (!route) {
    res.writeHead(404, { 'Content-Type': 'text/plain' });
    res.end('not found');
    return;
  }
  const body = Buffer.from(route.body || '', 'base64');
  const headers = { 'Content-Length': body.length, 'Content-Type': 'application/octet-stream' };
  if (route.location)
    headers.Location = route.location;
  res.writeHead(route.status || 200, headers);
  if (route.hang) {
    res.write(body.subarray(0, Math.floor(body.length / 2)));
    return;
  }
  res.end(body);
});

server.listen(0, '127.0.0.1', () => say('READY ' + server.address().port));
process.stdin.on('end', () => {
  server.closeAllConnections();
  server.close(() => process.exit(0));
});
process.stdin.resume();
