'use strict';
// SMTP server for the mail sender tests, started by their fixture:
//   node server.js <plain|starttls|smtps> <cert.pem> <key.pem>
// The account it accepts comes in QUORVEL_PEER_USER and QUORVEL_PEER_PASSWORD.
// It listens on 127.0.0.1 on a port of the system's choosing and writes one
// line per event to standard output (texts Base64, so every line stays one line):
//   READY <port>
//   AUTH <method> <secure 0|1> <user> <password> <accepted 0|1>
//   MAIL <secure 0|1> <logged-in user or -> <envelope sender> <recipient,recipient...> <message>
// It stops when its standard input closes.
const fs = require('fs');
const { SMTPServer } = require('smtp-server');

const [mode, certFile, keyFile] = process.argv.slice(2);
const user = process.env.QUORVEL_PEER_USER || '';
const password = process.env.QUORVEL_PEER_PASSWORD || '';

const b64 = (text) => Buffer.from(text || '', 'utf8').toString('base64');
const say = (line) => process.stdout.write(line + '\n');

const options = {
  logger: false,
  banner: 'Quorvel test peer',
  authMethods: ['PLAIN', 'LOGIN'],
  onAuth(auth, session, callback) {
    const accepted = auth.username === user && auth.password === password;
    say(['AUTH', auth.method, session.secure ? 1 : 0, b64(auth.username), b64(auth.password),
         accepted ? 1 : 0].join(' '));
    if (!accepted)
      return callback(new Error('Invalid username or password'));
    callback(null, { user: auth.username });
  },
  onData(stream, session, callback) {
    const chunks = [];
    stream.on('data', (chunk) => chunks.push(chunk));
    stream.on('end', () => {
      const envelope = session.envelope;
      const recipients = envelope.rcptTo.map((r) => b64(r.address)).join(',') || '-';
      say(['MAIL', session.secure ? 1 : 0, session.user ? b64(session.user) : '-',
           b64(envelope.mailFrom ? envelope.mailFrom.address : ''), recipients,
           Buffer.concat(chunks).toString('base64')].join(' '));
      callback();
    });
  },
};

if (mode === 'plain') {
  // Offers AUTH on the open connection on purpose: a client that must not
  // send credentials in the clear is seen doing it here.
  Object.assign(options, { disabledCommands: ['STARTTLS'], allowInsecureAuth: true, authOptional: true });
} else if (mode === 'starttls' || mode === 'smtps') {
  Object.assign(options, {
    secure: mode === 'smtps',
    key: fs.readFileSync(keyFile),
    cert: fs.readFileSync(certFile),
  });
} else {
  process.stderr.write(`unknown mode ${mode}\n`);
  process.exit(2);
}

const server = new SMTPServer(options);
server.on('error', (error) => process.stderr.write(`server error: ${error.message}\n`));
server.listen(0, '127.0.0.1', () => say(`READY ${server.server.address().port}`));

const stop = () => server.close(() => process.exit(0));
process.stdin.on('end', stop);
process.stdin.on('error', stop);
process.stdin.resume();
process.on('SIGTERM', stop);
