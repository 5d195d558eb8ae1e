// Diagnostics: stderr always, the file named by QUIVO_ENGINE_HOST_LOG when set, and the
// library's log for the lines that matter to whoever reads quivo.exe's log.
import { appendFileSync } from 'node:fs';

const logFile = process.env.QUIVO_ENGINE_HOST_LOG || '';
let forward = null;

export function forwardLogTo(send) {
  forward = send;
}

export function log(text) {
  const line = `${new Date().toISOString()} engine-host[${process.pid}] ${text}\n`;
  process.stderr.write(line);
  if (logFile) {
    try {
      appendFileSync(logFile, line);
    } catch {
      // A log that cannot be written must not stop the host.
    }
  }
}

// Logged and also sent to the library.
export function report(text) {
  log(text);
  if (forward) forward({ type: 'log', text });
}
