// Where the suite's programs are and how they start: under Wine on Linux with the engine
// runtime, natively on Windows with the installed runtime.
import path from 'node:path';
import { repoRoot } from './identity.mjs';

export const onWindows = process.platform === 'win32';

const built = path.join(repoRoot, 'build/windows/tests/e2e');
export const shellProgram = process.env.QUIVO_E2E_EXE ?? path.join(built, 'shell/quivo.exe');
export const driverProgram = process.env.QUIVO_E2E_DRIVER ?? path.join(built, 'window_driver.exe');
// The engine runtime folder under Wine; on Windows the installed runtime unless one is named.
export const runtimeFolder =
    process.env.QUIVO_E2E_RUNTIME ?? (onWindows ? null : path.join(repoRoot, 'build/windows/engine-runtime'));

// A Unix path as Wine's Z: drive shows it; Windows paths stay.
export function windowsPath(file) {
    return onWindows || !file.startsWith('/') ? file : `Z:${file.replaceAll('/', '\\')}`;
}

export function wineCommand(program, args) {
    return onWindows ? [program, args] : ['wine', [program, ...args]];
}
