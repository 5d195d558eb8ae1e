// Where the suite's programs are and how they start: under Wine on Linux with the engine
// runtime, natively on Windows with the installed runtime.
import path from 'node:path';
import { repoRoot } from './identity.mjs';

export const onWindows = process.platform === 'win32';

const built = path.join(repoRoot, 'build/windows/tests/e2e');
// Named paths may be relative to where the suite was started: the programs start elsewhere.
const named = (variable) => (process.env[variable] ? path.resolve(process.env[variable]) : undefined);
export const shellProgram = named('QUIVO_E2E_EXE') ?? path.join(built, 'shell/quivo.exe');
export const driverProgram = named('QUIVO_E2E_DRIVER') ?? path.join(built, 'window_driver.exe');
// The engine runtime folder under Wine; on Windows the installed runtime unless one is named.
export const runtimeFolder =
    named('QUIVO_E2E_RUNTIME') ?? (onWindows ? null : path.join(repoRoot, 'build/windows/engine-runtime'));

// A Unix path as Wine's Z: drive shows it; Windows paths stay.
export function windowsPath(file) {
    return onWindows || !file.startsWith('/') ? file : `Z:${file.replaceAll('/', '\\')}`;
}

export function wineCommand(program, args) {
    return onWindows ? [program, args] : ['wine', [program, ...args]];
}
