// The engine's command line: the host's own switches, then the environment's, with the
// list-valued switches merged rather than letting the last one win.
import { join } from 'node:path';

const hostResolverRules = 'MAP *.localhost ~NOTFOUND';
const disabledFeatures = ['LocalNetworkAccessChecks'];

const merged = {
  '--disable-features': ',',
  '--enable-features': ',',
  '--host-resolver-rules': ',',
};

// Switches the host owns: the pipe is its connection, the profile sits where the runtime
// puts it.
const owned = ['--remote-debugging-pipe', '--user-data-dir', '--headless'];

export function browserArguments(userDataFolder, given, language) {
  const lists = {
    '--disable-features': [...disabledFeatures],
    '--enable-features': [],
    '--host-resolver-rules': [hostResolverRules],
  };
  const passed = [];
  for (const argument of given) {
    const equals = argument.indexOf('=');
    const name = equals < 0 ? argument : argument.slice(0, equals);
    if (name in merged && equals >= 0) {
      const value = argument.slice(equals + 1);
      if (value) lists[name].push(value);
    } else if (!owned.includes(name)) {
      passed.push(argument);
    }
  }
  const args = [
    '--headless',
    '--remote-debugging-pipe',
    `--user-data-dir=${join(userDataFolder, 'EBWebView')}`,
    // Running as root in a container needs this; the engine runtime is a test tool.
    '--no-sandbox',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-default-apps',
    '--disable-breakpad',
    '--metrics-recording-only',
    '--mute-audio',
    '--password-store=basic',
    // A view that is not in front still runs its timers, as a visible web view does.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  for (const [name, values] of Object.entries(lists)) {
    if (values.length) args.push(`${name}=${values.join(merged[name])}`);
  }
  if (language && !passed.some((argument) => argument.startsWith('--lang=')))
    args.push(`--lang=${language}`);
  args.push(...passed, 'about:blank');
  return args;
}
