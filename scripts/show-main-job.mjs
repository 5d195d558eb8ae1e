// The main job of quivo.exe on the virtual display, for scripts/run.sh: the landing page in the
// window titled "Quivo", a real click on its button, the engine's page for the remote address
// (there is no network here), then the window closed. Saves a screenshot of the whole display
// after each of the two pages and ends with quivo.exe's exit code.
// Usage: node scripts/show-main-job.mjs <quivo.exe> <window_driver.exe> <screenshot folder>
import path from 'node:path';
import { localOrigin } from '../tests/e2e/lib/identity.mjs';
import { Shell, sleep, waitFor } from '../tests/e2e/lib/shell_launcher.mjs';
import { WindowDriver } from '../tests/e2e/lib/window_driver.mjs';

const [program, driverProgram, shots] = process.argv.slice(2);
const shell = await Shell.launch({ program }).catch((error) => {
    console.error(`run.sh: ${error.message}`);
    process.exit(1);
});
const driver = WindowDriver.start(driverProgram);
let status = 1;
try {
    await driver.send('wait-window 30000');
    const { page } = shell;
    const [painted] = await driver.send('painted 30000');
    // A moment for the last frame of the page's first layout to be painted.
    await sleep(500);
    const landing = path.join(shots, 'quivo-window.png');
    await driver.send(`shot ${landing}`);
    console.log(`the landing page in the window (painted after ${painted} ms): ${landing}`);

    const box = await page.locator('#openQuivo').boundingBox();
    const scale = await page.evaluate(() => window.devicePixelRatio);
    const x = Math.round((box.x + box.width / 2) * scale);
    const y = Math.round((box.y + box.height / 2) * scale);
    await driver.send(`click ${x} ${y}`);
    await waitFor('the jump to the remote address', () => !page.url().startsWith(localOrigin), 30000);
    await page.waitForLoadState('load').catch(() => {});
    await sleep(1500);
    const remote = path.join(shots, 'quivo-remote-address.png');
    await driver.send(`shot ${remote}`);
    console.log(`after a click on the button at (${x}, ${y}), the jump to the remote address (${page.url()}): ${remote}`);

    await driver.send('close');
    const code = await shell.exitCode(20000);
    status = code ?? 1;
    console.log(`quivo.exe ended with exit code ${code ?? 'none (it was ended)'}`);
} catch (error) {
    console.error(`run.sh: ${error.message}`);
} finally {
    await driver.stop();
    await shell.end();
}
process.exit(status);
