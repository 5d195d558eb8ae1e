// Runs the end-to-end suite's files one after another (one profile folder, one engine at a time).
// The same command on Windows, against the installed runtime, from the repository's root:
//   node tests/e2e/run_suite.mjs
// with QUIVO_E2E_EXE and QUIVO_E2E_DRIVER naming the built programs when they are not in
// build/windows/tests/e2e/ (QUIVO_E2E_RUNTIME names a runtime folder to use instead).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const files = process.argv.length > 2
    ? process.argv.slice(2)
    : fs.readdirSync(here).filter((name) => name.endsWith('.test.mjs')).sort().map((name) => path.join(here, name));
const run = spawnSync(process.execPath, ['--test', '--test-concurrency=1', ...files], { stdio: 'inherit' });
process.exit(run.status ?? 1);
